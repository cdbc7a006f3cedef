#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace engine {

struct Tex2F {
    float u = 0;
    float v = 0;
};

// One vertex as the sprite programs read it: position, colour, texture coordinates (24 bytes).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is read by the GL attribute pointers");

// A quad as two triangles (tl, bl, tr) and (br, tr, bl).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

} // namespace engine
