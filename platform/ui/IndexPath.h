#pragma once
// A row position in a table: section, then row. Aggregate order is {section, row}; forRow() names them.

#include <compare>
#include <ostream>

namespace plat {

struct IndexPath {
    long section = 0;
    long row = 0;

    static constexpr IndexPath forRow(long row, long section) { return {section, row}; }

    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
    return os << "[" << p.section << "," << p.row << "]";
}

}  // namespace plat
