#pragma once
// A seeded mutation engine for reply texts: byte-level changes (flips, inserts, deletes, copies,
// splices between corpus entries) and JSON-aware ones (a value swapped for another kind, huge
// numbers, deep nesting, rows that are not objects, members of the wrong kind, the key words the
// screens test). The same seed and corpus give the same inputs.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
  public:
    Mutator(std::uint64_t seed, const std::vector<std::string>& corpus);

    // A new input: a corpus entry with one to a few mutations.
    std::string next();
    void mutate(std::string& text);

  private:
    std::size_t below(std::size_t bound);  // uniform in [0, bound); 0 when bound is 0
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }

    void flipBit(std::string& text);
    void setByte(std::string& text);
    void insertBytes(std::string& text);
    void insertToken(std::string& text);
    void eraseRange(std::string& text);
    void copyRange(std::string& text);
    void splice(std::string& text);
    void nestDeep(std::string& text);
    bool mutateJson(std::string& text);

    std::mt19937_64 random_;
    const std::vector<std::string>& corpus_;
};

}  // namespace fuzz
