#pragma once

#include "engine/nodes/Sprite.h"

#include <cstdint>
#include <string>

// One stamp of a pen's brush. In the canvas's queued mode it draws as any sprite (a queued quad); in
// the immediate mode it draws straight into the bound target, with the program that applies the
// model-view transform. The program is picked when it draws, so a change of mode between stamps is
// followed. Main thread only.
class RKPenSprite : public engine::Sprite {
public:
    // Null when the image cannot be loaded.
    static RKPenSprite* create(const std::string& file);
    static RKPenSprite* createWithTexture(engine::Texture2D* texture);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) override;

protected:
    RKPenSprite() = default;

private:
    void drawNow(const engine::Mat4& transform);
    void useProgramFor(bool queued);
};
