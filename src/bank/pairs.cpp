#include "bank/pairs.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace sliders {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool isSeparator(char c) { return c == '_' || c == '.' || c == '-' || c == ' '; }

// Whether word (lower case) stands at name + at, in any case.
bool wordAt(const char *name, int at, const char *word) {
  for (int i = 0; word[i]; ++i)
    if (lower(name[at + i]) != word[i]) return false;
  return true;
}

// A word starts where no letter comes before it, or where an upper-case
// letter follows a lower-case one (a camel-case part); it ends likewise.
bool startsPart(const char *name, int at) {
  if (at == 0 || !isLetter(name[at - 1])) return true;
  return isUpper(name[at]) && isLower(name[at - 1]);
}
bool endsPart(const char *name, int end) {
  if (!isLetter(name[end])) return true;
  return isUpper(name[end]) && isLower(name[end - 1]);
}

// Every side token starts with an l or an r, in either case; a name is
// scanned only from those letters on.
bool mayStartToken(char c) { return lower(c) == 'l' || lower(c) == 'r'; }

// The side token at name + at, if one is there: its side and length.
// name[at] is an l or an r.
SideToken tokenAt(const char *name, int at, int length) {
  const bool left = lower(name[at]) == 'l';
  const char *word = left ? "left" : "right";
  const int size = left ? 4 : 5;
  const MirrorSide side = left ? SIDE_LEFT : SIDE_RIGHT;
  if (at + size <= length && wordAt(name, at, word) && startsPart(name, at) &&
      endsPart(name, at + size))
    return {side, at, size};
  const bool setOff =
      (at == 0 || isSeparator(name[at - 1])) && (name[at + 1] == '\0' || isSeparator(name[at + 1]));
  if (setOff) return {side, at, 1};
  return {SIDE_NONE, at, 0};
}

MirrorSide opposite(MirrorSide side) {
  if (side == SIDE_LEFT) return SIDE_RIGHT;
  return side == SIDE_RIGHT ? SIDE_LEFT : SIDE_NONE;
}

// What the search knows of each slider before comparing any two: which of
// its path names carry a side token, and a hash of each name of a path
// that has one. A slider without a token has no partner, two names are
// mirror images only where both carry one, and two paths are compared
// name by name only where their hashes differ.
struct PathFacts {
  uint32_t sidedNames;  // bit i: path name i has a side token
  uint32_t hash[MAX_PATH_NAMES];
};
static_assert(MAX_PATH_NAMES <= 32, "one bit per path name");

uint32_t nameHash(const char *name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (; name && *name; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  return hash;
}

void findFacts(const SliderEntry &entry, PathFacts &facts) {
  const int count = entry.pathCount < MAX_PATH_NAMES ? entry.pathCount : MAX_PATH_NAMES;
  facts.sidedNames = 0;
  for (int i = 0; i < count; ++i)
    if (sideTokenOf(entry.path[i]).side != SIDE_NONE) facts.sidedNames |= 1u << i;
  if (facts.sidedNames == 0) return;
  for (int i = 0; i < count; ++i) facts.hash[i] = nameHash(entry.path[i]);
}

// The one name in which two paths differ, or -1 when they are equal or
// differ in more than one (or have different lengths). Names of equal
// hashes are still compared, so a collision never passes for equality.
int onlyDifferingName(const SliderEntry &a, const PathFacts &fa, const SliderEntry &b,
                      const PathFacts &fb) {
  if (a.pathCount != b.pathCount || a.pathCount < 1 || a.pathCount > MAX_PATH_NAMES) return -1;
  int differing = -1;
  for (int i = 0; i < a.pathCount; ++i) {
    if (fa.hash[i] == fb.hash[i] && std::strcmp(a.path[i], b.path[i]) == 0) continue;
    if (differing >= 0) return -1;
    differing = i;
  }
  return differing;
}

// Slider i's one candidate: a slider whose path is its mirror image by one
// name; -1 for none or for two.
int candidateOf(const SliderBank &bank, const PathFacts facts[], int i) {
  if (facts[i].sidedNames == 0) return -1;
  const SliderEntry &a = bank.entries[i];
  int found = -1;
  for (int j = 0; j < bank.count; ++j) {
    const uint32_t bothSided = facts[i].sidedNames & facts[j].sidedNames;
    if (j == i || bothSided == 0) continue;
    const SliderEntry &b = bank.entries[j];
    const int name = onlyDifferingName(a, facts[i], b, facts[j]);
    if (name < 0 || (bothSided & (1u << name)) == 0 ||
        mirroredName(a.path[name], b.path[name]) == SIDE_NONE)
      continue;
    if (found >= 0) return -1;
    found = j;
  }
  return found;
}

}  // namespace

SideToken sideTokenOf(const char *name) {
  SideToken found{SIDE_NONE, 0, 0};
  if (!name) return found;
  const int length = static_cast<int>(std::strlen(name));
  int tokens = 0;
  for (int at = 0; at < length;) {
    if (!mayStartToken(name[at])) {
      ++at;
      continue;
    }
    const SideToken token = tokenAt(name, at, length);
    if (token.side == SIDE_NONE) {
      ++at;
      continue;
    }
    if (++tokens > 1) return {SIDE_NONE, 0, 0};
    found = token;
    at += token.length;
  }
  return found;
}

MirrorSide mirroredName(const char *a, const char *b) {
  const SideToken ta = sideTokenOf(a), tb = sideTokenOf(b);
  if (ta.side == SIDE_NONE || tb.side != opposite(ta.side) || ta.start != tb.start)
    return SIDE_NONE;
  if (std::strncmp(a, b, static_cast<std::size_t>(ta.start)) != 0) return SIDE_NONE;
  if (std::strcmp(a + ta.start + ta.length, b + tb.start + tb.length) != 0) return SIDE_NONE;
  return ta.side;
}

// Only mutual candidates are partners: a slider whose candidate has two
// candidates of its own stays alone.
void findPartners(SliderBank *bank) {
  PathFacts facts[MAX_SLIDERS];
  for (int i = 0; i < bank->count; ++i) findFacts(bank->entries[i], facts[i]);
  int candidate[MAX_SLIDERS];
  for (int i = 0; i < bank->count; ++i) candidate[i] = candidateOf(*bank, facts, i);
  bank->pairCount = 0;
  for (int i = 0; i < MAX_SLIDERS; ++i) bank->mirror[i] = MirrorLink{0, SIDE_NONE};
  for (int i = 0; i < bank->count; ++i) {
    const int j = candidate[i];
    if (j < 0 || candidate[j] != i) continue;
    const int name = onlyDifferingName(bank->entries[i], facts[i], bank->entries[j], facts[j]);
    bank->mirror[i] = {static_cast<int8_t>(j + 1),
                       static_cast<uint8_t>(sideTokenOf(bank->entries[i].path[name]).side)};
    if (i < j) ++bank->pairCount;
  }
}

int partnerOf(const SliderBank &bank, int index) {
  if (index < 0 || index >= bank.count || index >= MAX_SLIDERS) return -1;
  return bank.mirror[index].partner - 1;
}

MirrorSide sideOf(const SliderBank &bank, int index) {
  if (partnerOf(bank, index) < 0) return SIDE_NONE;
  return static_cast<MirrorSide>(bank.mirror[index].side);
}

bool flipsInMirror(const SliderEntry &entry) {
  if (entry.pathCount < 1) return false;
  const char *channel = entry.path[entry.pathCount - 1];
  for (const char *name : {"Position.X", "Rotation.H", "Rotation.B"})
    if (std::strcmp(channel, name) == 0) return true;
  return false;
}

}  // namespace sliders
