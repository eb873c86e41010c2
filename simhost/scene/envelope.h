// An animation envelope: keys sorted by time and their interpolation, and
// the journal that an envelope of a scene tells before its keys change.
#pragma once

#include <cstdint>
#include <vector>

#include "host/api.h"

namespace simhost {

enum class KeyShape { Tcb, Linear, Stepped };

struct Key {
  double time = 0;
  double value = 0;
  KeyShape shape = KeyShape::Tcb;  // shape of the segment that ends at this key
  double tension = 0, continuity = 0, bias = 0;
};

class Envelope;

// While it records, keeps the keys each envelope of its scene had before
// its first change since the last take(): what undoing a step needs of the
// envelopes the step changed, and nothing of the others. Every change of an
// envelope's keys, from the module or from the host, tells it first.
class KeyJournal {
 public:
  struct Before {
    EnvelopeId envelope = nullptr;
    std::vector<Key> keys;
  };

  void setRecording(bool on);
  bool recording() const { return recording_; }
  // Counts every change of every envelope's keys, recording or not: what
  // shows keys can tell whether any changed since it last looked.
  std::uint64_t changes() const { return changes_; }
  // The envelopes changed since the last take, in the order they first
  // changed, each with its keys before that change; a new round begins.
  std::vector<Before> take();

 private:
  friend class Envelope;
  void changing(Envelope &envelope);

  bool recording_ = false;
  std::uint64_t changes_ = 0;
  std::uint64_t round_ = 1;
  std::vector<Before> changed_;
};

class Envelope {
 public:
  Envelope() = default;
  // A copy holds the keys only: it belongs to no scene and tells no journal.
  Envelope(const Envelope &other) : keys_(other.keys_) {}
  Envelope &operator=(const Envelope &other);

  // The value at time: TCB, linear or stepped between keys (binary search for
  // the segment), the first and last values held outside the keys, 0 with no keys.
  // Finite for finite keys, however far apart their values and times lie.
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
  void setValue(int index, double value);
  void remove(int index);
  void clear();
  // Replaces every key by these, which must be sorted by time, each time once.
  void assign(std::vector<Key> keys);

  // Counts the changes of the keys: a reader can tell that they changed.
  std::uint64_t revision() const { return revision_; }

  // The envelope of a scene tells the scene's journal, under its handle,
  // before each change of its keys.
  void joinJournal(KeyJournal *journal, EnvelopeId id);

 private:
  friend class KeyJournal;
  void changing() {
    ++revision_;
    if (!journal_) return;
    ++journal_->changes_;
    if (journal_->recording_ && journalRound_ != journal_->round_) journal_->changing(*this);
  }

  std::vector<Key> keys_;
  KeyJournal *journal_ = nullptr;
  EnvelopeId id_ = nullptr;
  std::uint64_t journalRound_ = 0;  // the journal's round this envelope last told it of
  std::uint64_t revision_ = 0;
};

}  // namespace simhost
