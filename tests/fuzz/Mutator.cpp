/*
 * Turns corpus reply texts into fuzz inputs. next picks an entry, or "{}" when the corpus is
 * empty, and applies one to four rounds of mutate, each of which draws one operator. Byte
 * operators edit the raw text. mutateJson parses it as nlohmann::ordered_json, collects every
 * node, rewrites one and dumps the tree back. nestDeep wraps a member value or the whole text in
 * many levels of arrays or "data" objects. Every choice is drawn from the one mt19937_64 member,
 * so a seed and corpus give the same sequence of inputs only when the calls come in the same
 * order.
 */
#include "tests/fuzz/Mutator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"
#include "tests/fuzz/FuzzKit.h"

namespace fuzz {
namespace {

using Json = nlohmann::ordered_json;

// Past this depth the JSON-aware mutations leave a text alone (they would walk it recursively).
constexpr std::size_t kDeepestWalked = 200;
// Nesting added by one deep-nesting mutation: mostly moderate, sometimes far past any sane reply.
constexpr std::size_t kModerateNesting = 2'000;
constexpr std::size_t kExtremeNesting = 300'000;

// Member names that case 2 of mutateJson adds or overwrites. The empty name and "code " with a
// trailing space are near misses of real keys.
constexpr std::array<const char*, 40> kKeys = {
    "code",        "message", "data",        "customer", "userName",    "mobile",    "email",    "status",
    "address",     "places",  "lat",         "lng",      "name",        "formatted", "province", "city",
    "district",    "street",  "number",      "orderno",  "addressBook", "linkMan",   "tel",      "county",
    "flag",        "id",      "addressType", "siteName", "desc",        "time",      "datetime", "version",
    "resultCount", "results", "password",    "regTime",  "siteNo",      "duration",  "",         "code "};

// Texts the screens and readers compare with, and their near misses.
constexpr std::array<const char*, 22> kTexts = {
    "1000",   "8004",  "8005",  "0",      "成功",   "成功 ",  "",       "ok",          "[]",
    "1000.0", "1.0.4", "9.9.9", "已接单", "配送中", "已签收", "寄件人", "13800138000", "广东省 深圳市 南山区",
    "\u0000", "null",  "{}",    "\\u0000"};

// Tokens inserted as raw text: JSON pieces, numbers past every range, broken escapes.
constexpr std::array<const char*, 30> kTokens = {"null",
                                                 "true",
                                                 "false",
                                                 "{}",
                                                 "[]",
                                                 "\"\"",
                                                 ",",
                                                 ":",
                                                 "\"1000\"",
                                                 "1000",
                                                 "\"成功\"",
                                                 "1e400",
                                                 "-1e400",
                                                 "1E-400",
                                                 "123456789012345678901234567890",
                                                 "-9223372036854775809",
                                                 "18446744073709551616",
                                                 "-0",
                                                 "0.1e1",
                                                 "\"\\ud800\"",
                                                 "\"\\u0000\"",
                                                 "\"\\",
                                                 "\xff",
                                                 "\xc3",
                                                 "\xe6\x88",
                                                 "\"code\":\"1000\"",
                                                 "\"message\":\"成功\"",
                                                 "\"data\":",
                                                 "[{",
                                                 "}]"};

// Draws directly from the generator, so every call uses one draw, and a second one when it takes
// the default branch. Cases 12 to 14 build on the old value: it is wrapped in an array, put under
// "data", or turned into a string holding its own JSON text. With a null old value these give
// [null], {"data":null} and "null".
Json valueOfAnotherKind(std::mt19937_64& random, const Json& old) {
    switch (random() % 16) {
        case 0:
            return nullptr;
        case 1:
            return true;
        case 2:
            return false;
        case 3:
            return 1000;
        case 4:
            return -1;
        case 5:
            return 2.5;
        case 6:
            return std::numeric_limits<std::uint64_t>::max();
        case 7:
            return std::numeric_limits<std::int64_t>::min();
        case 8:
            return 1.7976931348623157e308;
        case 9:
            return -4.9e-324;
        case 10:
            return Json::array();
        case 11:
            return Json::object();
        case 12:
            return Json::array({old});
        case 13:
            return Json{{"data", old}};
        case 14:
            return old.dump();
        default:
            return kTexts[random() % kTexts.size()];
    }
}

// Pre-order walk that appends the address of every node, root first, so a tree with n values and
// containers yields n pointers. The pointers stay valid only while the tree is not modified, which
// is why mutateJson picks one before changing anything.
void collect(Json& node, std::vector<Json*>& nodes) {
    nodes.push_back(&node);
    if (node.is_structured()) {
        for (auto& child : node) collect(child, nodes);
    }
}

}  // namespace

// corpus_ keeps a reference to the caller's vector, so that vector must outlive the Mutator and is
// read again by each next and splice.
Mutator::Mutator(std::uint64_t seed, const std::vector<std::string>& corpus)
    : random_(seed), corpus_(corpus) {}

std::size_t Mutator::below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

// rounds is 1 to 4. Each round works on the result of the previous one, so later rounds may see
// text the earlier ones already broke.
std::string Mutator::next() {
    std::string text = corpus_.empty() ? std::string("{}") : corpus_[below(corpus_.size())];
    const std::size_t rounds = 1 + below(4);
    for (std::size_t i = 0; i < rounds; ++i) mutate(text);
    return text;
}

void Mutator::mutate(std::string& text) {
    // Cases 0 to 6 each have a 1 in 12 chance. Case 7 reaches nestDeep only one time in four,
    // which makes 1/48 overall. The other three quarters fall through to the JSON operators, which
    // therefore run 19 times in 48.
    switch (below(12)) {
        case 0:
            flipBit(text);
            break;
        case 1:
            setByte(text);
            break;
        case 2:
            insertBytes(text);
            break;
        case 3:
            insertToken(text);
            break;
        case 4:
            eraseRange(text);
            break;
        case 5:
            copyRange(text);
            break;
        case 6:
            splice(text);
            break;
        case 7:
            if (chance(4)) {
                nestDeep(text);
                break;
            }
            [[fallthrough]];
        default:
            // mutateJson returns false for text that is too deep or does not parse; a raw token is
            // inserted instead so the round still changes something.
            if (!mutateJson(text)) insertToken(text);
    }
}

void Mutator::flipBit(std::string& text) {
    if (text.empty()) return;
    // Picks one byte and one of its eight bits. Empty text is left as it is.
    text[below(text.size())] ^= static_cast<char>(1u << below(8));
}

void Mutator::setByte(std::string& text) {
    if (text.empty()) return;
    static constexpr char kBytes[] = "\"{}[],:0123456789-+.eE\\ntfu \x00\x7f\x80\xbf\xff";
    // sizeof counts the literal's terminating zero, so subtracting one keeps the draw inside the
    // listed bytes, including the explicit zero byte in the list.
    text[below(text.size())] = kBytes[below(sizeof kBytes - 1)];
}

void Mutator::insertBytes(std::string& text) {
    // below(size + 1) allows the end of the text as an insertion point. The 1 to 8 bytes take the
    // low byte of a fresh draw each.
    const std::size_t at = below(text.size() + 1);
    std::string bytes(1 + below(8), '\0');
    for (char& c : bytes) c = static_cast<char>(random_());
    text.insert(at, bytes);
}

void Mutator::insertToken(std::string& text) {
    // Same end-inclusive position rule as insertBytes. The token is inserted as raw text, with no
    // regard for JSON structure.
    text.insert(below(text.size() + 1), kTokens[below(kTokens.size())]);
}

void Mutator::eraseRange(std::string& text) {
    if (text.empty()) return;
    const std::size_t at = below(text.size());
    // The length is 1 to the bytes left after at, capped at 32. For example, size 10 and at 7
    // leave 3 bytes, so 1 to 3 bytes are erased, and erase never runs past the end.
    text.erase(at, 1 + below(std::min<std::size_t>(text.size() - at, 32)));
}

void Mutator::copyRange(std::string& text) {
    if (text.empty()) return;
    const std::size_t from = below(text.size());
    // substr clamps at the end, so the piece is 1 to 64 bytes but shorter near the end of the
    // text.
    const std::string piece = text.substr(from, 1 + below(64));
    // One time in 64 the piece is repeated 1 to 200 times, which can grow the text by up to 12,800
    // bytes in one round.
    const std::size_t times = chance(64) ? 1 + below(200) : 1;
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) repeated += piece;
    // The insertion point is drawn from the unchanged text, end included, so the copy may land
    // before, inside or after its source.
    text.insert(below(text.size() + 1), repeated);
}

void Mutator::splice(std::string& text) {
    if (corpus_.empty()) return;
    const std::string& other = corpus_[below(corpus_.size())];
    const std::size_t keep = below(text.size() + 1);
    // Keeps a prefix of the text and appends a suffix of a random corpus entry, possibly the same
    // entry. For example, "abcdef" kept to 2 and "uvwxyz" cut from 4 gives "abyz". Either part may
    // be empty.
    text = text.substr(0, keep) + other.substr(below(other.size() + 1));
}

void Mutator::nestDeep(std::string& text) {
    const std::size_t levels =
        chance(256) ? kExtremeNesting / 2 + below(kExtremeNesting / 2) : 1 + below(kModerateNesting);
    const bool objects = chance(2);
    std::string open;
    std::string close;
    open.reserve(levels * 6);
    close.reserve(levels);
    for (std::size_t i = 0; i < levels; ++i) {
        open += objects ? "{\"data\":" : "[";
        close += objects ? '}' : ']';
    }
    // Around a whole member value when there is one, else around the whole text.
    Json json = plat::Json::nestingDepth(text) <= kDeepestWalked ? Json::parse(text, nullptr, false) : Json();
    // A text too deep to walk, one that fails to parse, or one that is not a non-empty object
    // leaves json unsuitable, and the whole text is wrapped at the end.
    if (json.is_object() && !json.empty()) {
        auto it = json.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(below(json.size())));
        const std::string inner = it->dump();
        *it = "\x01nest\x01";
        std::string out = json.dump();
        const std::string marker = "\"\x01nest\x01\"";
        const std::size_t at = out.find(marker);
        if (at != std::string::npos) {
            // When the marker is found, the member's old value ends up inside open and close, and
            // the rest of the object is unchanged. When it is not found, control falls to the
            // whole-text wrap.
            text = out.substr(0, at) + open + inner + close + out.substr(at + marker.size());
            return;
        }
    }
    text = open + text + close;
}

bool Mutator::mutateJson(std::string& text) {
    if (plat::Json::nestingDepth(text) > kDeepestWalked) return false;
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return false;
    std::vector<Json*> nodes;
    collect(json, nodes);
    // Every node, the root included, is equally likely, so small scalars deep in a tree are picked
    // as often as the root.
    Json& node = *nodes[below(nodes.size())];
    switch (below(8)) {
        case 0:  // another kind of value
        case 1:
            node = valueOfAnotherKind(random_, node);
            break;
        case 2:  // a member the screens read, with a value they compare with (or of another kind)
            if (node.is_object()) {
                Json value =
                    chance(2) ? Json(kTexts[below(kTexts.size())]) : valueOfAnotherKind(random_, node);
                node[kKeys[below(kKeys.size())]] = std::move(value);
            } else {
                // A node that is not an object is replaced by a one-member object with a known key
                // and a compared text.
                node = Json{{kKeys[below(kKeys.size())], kTexts[below(kTexts.size())]}};
            }
            break;
        case 3:  // rows that are not objects among the rows
            if (node.is_array()) {
                // Passing null as the old value means cases 12 to 14 of valueOfAnotherKind give
                // [null], {"data":null} or "null".
                Json odd = valueOfAnotherKind(random_, nullptr);
                if (node.empty() || chance(2)) {
                    // An empty array always takes an insertion, since it has no element to
                    // overwrite. The position may be the end.
                    node.insert(node.begin() + static_cast<std::ptrdiff_t>(below(node.size() + 1)), odd);
                } else {
                    node[below(node.size())] = odd;
                }
            } else {
                // A node that is not an array becomes a four-element array whose first row is the
                // node itself.
                node = Json::array({node, 7, "row", nullptr});
            }
            break;
        case 4:  // a member or a row less
            if (node.is_object() && !node.empty()) {
                auto it = node.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(below(node.size())));
                // Removes one random member or element. Scalars and empty containers are left
                // unchanged.
                node.erase(it);
            } else if (node.is_array() && !node.empty()) {
                node.erase(below(node.size()));
            }
            break;
        case 5:  // many more rows
            if (node.is_array() && !node.empty()) {
                const Json row = node[below(node.size())];
                // Appends 1 to 20 copies of one existing row, or 1 to 2,000 copies one time in 64.
                const std::size_t times = 1 + below(chance(64) ? 2000 : 20);
                for (std::size_t i = 0; i < times; ++i) node.push_back(row);
            }
            break;
        case 6:  // a long or odd text
            node = chance(2) ? Json(std::string(1 + below(chance(64) ? 100'000 : 100), 'x'))
                             : Json(std::string("\xe6\x88\x90\x00\x01\x1f\x7f", 7));
            break;
        default:  // the members in another order
            if (node.is_object() && node.size() > 1) {
                Json reordered = Json::object();
                // ordered_json keeps insertion order, so rebuilding from the reverse iterators
                // yields the same members in reverse order.
                for (auto it = node.rbegin(); it != node.rend(); ++it) reordered[it.key()] = *it;
                node = std::move(reordered);
            }
    }
    // The replace error handler makes dump write replacement characters for any string holding
    // invalid UTF-8, instead of throwing.
    text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return true;
}

}  // namespace fuzz
