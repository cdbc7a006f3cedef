#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec3.h"
#include "engine/nodes/Node.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

// Draws coloured 3D line segments in its node space, depth-tested, all of them with one draw call
// from one vertex buffer that is uploaded only after a change. Its storage only grows (geometrically,
// from 512 vertices). GL ES 2 has no shareable vertex array objects, so the attribute layout is set
// at each draw. When the application comes back to the foreground the node makes its buffer again
// (deleting the old one first). A queued draw keeps the node alive until it has run. Main thread only.
class DrawNode3D : public engine::Node {
public:
    // 16 bytes: position at 0, colour (red, green, blue, alpha) at 12.
    struct Vertex {
        engine::Vec3 position;
        std::uint8_t color[4];
    };
    static_assert(sizeof(Vertex) == 16);

    static constexpr int INITIAL_CAPACITY = 512;

    // Null when the node cannot be made (no GL context, no position-and-colour program).
    static DrawNode3D* create();
    bool init() override;
    ~DrawNode3D() override;

    // ---- segments; colour channels are clamped to 0..1
    void drawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color4F& color);
    // The twelve edges of a box whose corners are in the order of engine::AABB::getCorners: 0-3 one
    // face, 4-7 the other, corner i across from corner 7 - i.
    void drawCube(const std::array<engine::Vec3, 8>& corners, const engine::Color4F& color);
    // Forgets the segments; the storage stays.
    void clear();
    // Grows the storage (zeroed) so that n more vertices fit.
    void ensureCapacity(int n);

    int getVertexCount() const { return _count; }
    int getCapacity() const { return _capacity; }
    const Vertex* getVertices() const { return _vertices.data(); }
    GLuint getVertexBuffer() const { return _buffer; }

    const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const engine::BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) override;
    // Run by the renderer in the node's place.
    void onDraw(const engine::Mat4& transform, std::uint32_t flags);

protected:
    DrawNode3D() = default;

    // Makes the vertex buffer (deleting one made before) and marks the vertices for upload. Outside
    // the renderer's commands, so it binds through the engine's GL state cache.
    virtual bool setupBuffer();

private:
    void append(const engine::Vec3& position, const std::uint8_t (&color)[4]);
    void listenForForeground();

    GLuint _buffer = 0;
    int _capacity = 0;
    int _count = 0;
    std::vector<Vertex> _vertices;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    bool _dirty = false;
    bool _listensForForeground = false;
};
