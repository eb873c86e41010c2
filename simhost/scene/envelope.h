// An animation envelope: keys sorted by time and their interpolation.
#pragma once

#include <vector>

namespace simhost {

enum class KeyShape { Tcb, Linear, Stepped };

struct Key {
  double time = 0;
  double value = 0;
  KeyShape shape = KeyShape::Tcb;  // shape of the segment that ends at this key
  double tension = 0, continuity = 0, bias = 0;
};

class Envelope {
 public:
  // The value at time: TCB, linear or stepped between keys (binary search for
  // the segment), the first and last values held outside the keys, 0 with no keys.
  double evaluate(double time) const;

  const std::vector<Key> &keys() const { return keys_; }
  // Index of the key at exactly time, or -1.
  int find(double time) const;
  // Sets the value of the key at time, or inserts a key there; returns its index.
  int set(double time, double value, KeyShape shape = KeyShape::Tcb);
  // Inserts a whole key, or replaces the key at its time; returns its index.
  int insert(const Key &key);
  // Moves key index to time (replacing a key already there); returns its new index.
  int moveKey(int index, double time);
  void setValue(int index, double value) { keys_[index].value = value; }
  void remove(int index);
  void clear() { keys_.clear(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace simhost
