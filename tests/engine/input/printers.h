// Readable failure messages for the vector types the input tests compare.
#pragma once

#include "engine/base/math.h"

#include <ostream>

namespace engine {

inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace engine
