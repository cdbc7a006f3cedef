#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace engine {

class Image;

// Textures by key: a file's full path, or a key given with an image. Everything but findTexture is
// for the main thread. Asynchronous loads decode on one loader thread and are uploaded and answered
// on the main thread (through the scheduler's main-thread queue), each request exactly once.
class TextureCache {
public:
    using Callback = std::function<void(Texture2D* texture)>;
    using FailureCallback = std::function<void(const std::string& path)>;

    static TextureCache* getInstance();
    // Stops the loader thread (requests not yet answered are dropped) and releases every texture.
    static void destroyInstance();
    ~TextureCache();

    // Loads now unless cached; keyed by full path. Null (and a log line) when it cannot be read.
    Texture2D* addImage(const std::string& path);
    // A texture of the image under the key (the cached one when the key is taken).
    Texture2D* addImage(Image* image, const std::string& key);
    // Answers on the main thread, never inside this call: the callback with the texture, or the
    // failure callback (when given) for a file that cannot be found, read or decoded. The premultiply
    // switch is read now.
    void addImageAsync(const std::string& path, Callback callback, FailureCallback failure = nullptr);

    // The cached texture for a key or a file name (resolved to its full path); null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The same, safe from any thread; it never loads. The answer is retained for the caller.
    RefPtr<Texture2D> findTexture(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const;

    // Main thread: returns once the loader has decoded every request queued so far (their answers are
    // then waiting for the next tick). Scripted runs call it before each frame, so that the frame an
    // answer arrives on depends on the input only, not on how fast the loader thread ran.
    void waitUntilLoaderIdle();

private:
    struct Request {
        std::string fullPath;
        bool premultiply;
        Callback callback;
        FailureCallback failure;
    };

    TextureCache();
    RefPtr<Texture2D> lookup(const std::string& key) const; // caller holds _mutex
    Texture2D* insert(const std::string& key, Image* image);
    void startLoader();
    void loaderLoop();
    // Posts the answer to the main thread; dropped there if this cache is gone by then.
    void answer(Request request, RefPtr<Image> image);
    void deliver(Request& request, Image* image);

    mutable std::mutex _mutex; // guards _textures
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;

    std::mutex _queueMutex; // guards _requests, _decoding and _quit
    std::condition_variable _wakeUp;
    std::deque<Request> _requests;
    bool _decoding = false;
    std::condition_variable _loaderIdle;
    bool _quit = false;
    std::thread _loader;
    // Answers hold it weakly: the cache is alive while they can lock it.
    std::shared_ptr<TextureCache*> _alive;
};

} // namespace engine
