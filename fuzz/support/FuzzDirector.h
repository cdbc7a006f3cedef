#pragma once

namespace engine {
class Node;
}

namespace fuzz {

// A headless director for readers that build nodes: one surfaceless GL context and a running scene,
// made at the first call and kept for the process (making a context per input would cost more than
// the input). Main thread only.
class FuzzDirector {
public:
    // Sets up the files (FuzzFiles), the context, the view and an empty running scene once.
    static void prepare();
    // Adds the node to the running scene, plays frames of 1/60 s, then removes it with cleanup and
    // drains what the frames left for release.
    static void play(engine::Node* node, int frames);
};

} // namespace fuzz
