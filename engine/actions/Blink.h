#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the target a number of times over the duration; it ends, and stops, with the
// visibility the target had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Blink() = default;

    int _times = 1;
    bool _originalVisible = true;
};

} // namespace engine
