/*
 * Keeps textures in a map under string keys and fills it either within the call or through a
 * loader thread. Both ways meet in insert, which uploads a decoded image and stores the result. An
 * asynchronous request goes through _requests to loaderLoop, which decodes it, then through answer
 * to the scheduler's queue and so to deliver on the main thread. The map and the request queue
 * have separate mutexes, and no code here holds both at once. File names are resolved to full
 * paths before they become keys, so different spellings of one file can share a texture.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "TextureCache";

// The caller holds instanceMutex, since one thread may read the pointer while another fills it or
// moves it out.
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}

std::string fullPathOf(const std::string& path) { return FileUtils::getInstance()->fullPathForFilename(path); }

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

// Workers reach the cache for find-only lookups, possibly before the main thread has made it.
TextureCache* TextureCache::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!instance()) {
        instance().reset(new TextureCache());
    }
    return instance().get();
}

void TextureCache::destroyInstance() {
    // Declared outside the locked block, so the cache is destroyed after the mutex is free. Its
    // destructor joins the loader thread, and a join under the lock would hang if that thread were
    // waiting in getInstance.
    std::unique_ptr<TextureCache> doomed;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        doomed = std::move(instance());
    }
}

TextureCache::TextureCache() : _alive(std::make_shared<TextureCache*>(this)) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Set under the mutex so that the loader cannot test _quit, miss this change and then
        // sleep through the notification.
        _quit = true;
        _requests.clear();
    }
    _wakeUp.notify_all();
    if (_loader.joinable()) {
        // A decode in progress is finished first, since the loader uses this object's members. The
        // answer it posts later finds _alive expired and does nothing.
        _loader.join();
    }
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string fullPath = fullPathOf(path);
    if (fullPath.empty()) {
        Log::debugf(kTag, "image \"%s\" not found", path.c_str());
        return nullptr;
    }
    if (Texture2D* cached = getTextureForKey(fullPath)) {
        return cached;
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(fullPath)) {
        return nullptr;
    }
    return insert(fullPath, image.get());
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key)) {
        return cached;
    }
    return insert(key, image);
}

// Callers look the key up first. The texture is built before the lock is taken, so the upload does
// not hold up lookups on other threads. The returned pointer is borrowed: the map's reference
// keeps it valid until the entry is removed.
Texture2D* TextureCache::insert(const std::string& key, Image* image) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) {
        Log::debugf(kTag, "no texture for \"%s\"", key.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _textures[key] = texture;
    return texture.get();
}

// Returns a counted copy made while the lock is held, so the texture survives a removal that
// follows at once.
RefPtr<Texture2D> TextureCache::lookup(const std::string& key) const {
    auto found = _textures.find(key);
    return found == _textures.end() ? nullptr : found->second;
}

// The temporary reference ends with this statement, so the raw pointer relies on the map's own.
// That holds on the main thread, where removals happen too; other threads need the counted result
// of findTexture.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const { return findTexture(key).get(); }

RefPtr<Texture2D> TextureCache::findTexture(const std::string& key) const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (RefPtr<Texture2D> texture = lookup(key)) {
            return texture;
        }
    }
    // Resolved outside the lock: the file utilities have their own.
    std::string fullPath = fullPathOf(key);
    // A second lookup helps only if resolving gave a different string. "hero.png" may be stored
    // under its full path, but a key that resolves to itself has already missed.
    if (fullPath.empty() || fullPath == key) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    return lookup(fullPath);
}

void TextureCache::addImageAsync(const std::string& path, Callback callback, FailureCallback failure) {
    Request request{fullPathOf(path), Image::isPNGPremultipliedAlphaEnabled(), std::move(callback),
                    std::move(failure)};
    if (request.fullPath.empty()) {
        Log::debugf(kTag, "image \"%s\" not found", path.c_str());
        // The failure callback receives this field, so a file that was not found is reported by
        // the name it was asked for.
        request.fullPath = path;
        answer(std::move(request), nullptr);
        return;
    }
    if (getTextureForKey(request.fullPath)) {
        // A null image is enough here, since deliver looks the texture up again.
        answer(std::move(request), nullptr);
        return;
    }
    startLoader();
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _requests.push_back(std::move(request));
    }
    _wakeUp.notify_one();
}

// The thread starts with the first request that needs decoding and serves the later ones too; it
// stays joinable until the destructor joins it.
void TextureCache::startLoader() {
    if (!_loader.joinable()) {
        _loader = std::thread([this] { loaderLoop(); });
    }
}

void TextureCache::loaderLoop() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _wakeUp.wait(lock, [this] { return _quit || !_requests.empty(); });
            if (_quit) {
                return;
            }
            request = std::move(_requests.front());
            _requests.pop_front();
            // Set in the same locked block as the pop. Otherwise waitUntilLoaderIdle could find
            // the queue empty while this request was still in hand.
            _decoding = true;
        }
        // Not autoreleased: the pool belongs to the main thread's frame.
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithImageFile(request.fullPath, request.premultiply)) {
            image = nullptr;
        }
        // Posted before _decoding is cleared, so whoever waits for the idle loader finds the
        // answer already in the scheduler's queue.
        answer(std::move(request), std::move(image));
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _decoding = false;
        }
        _loaderIdle.notify_all();
    }
}

void TextureCache::waitUntilLoaderIdle() {
    std::unique_lock<std::mutex> lock(_queueMutex);
    // If no loader was ever started there is nothing to wait for.
    _loaderIdle.wait(lock, [this] { return _quit || !_loader.joinable() || (_requests.empty() && !_decoding); });
}

void TextureCache::answer(Request request, RefPtr<Image> image) {
    std::weak_ptr<TextureCache*> alive = _alive;
    // std::function needs a copyable function object; the request moves into shared storage.
    auto shared = std::make_shared<Request>(std::move(request));
    Scheduler::getInstance()->performFunctionInMainThread([alive, shared, image] {
        // Locking keeps the small cell with the address alive, not the cache itself. That suffices
        // because this function and the cache's destruction both run on the main thread.
        if (std::shared_ptr<TextureCache*> cache = alive.lock()) {
            (*cache)->deliver(*shared, image.get());
        }
    });
}

void TextureCache::deliver(Request& request, Image* image) {
    // Another request may have loaded the file meanwhile; its texture is the cached one.
    Texture2D* texture = getTextureForKey(request.fullPath);
    // Two requests for one file may both be decoded: the first answer inserts its texture, the
    // second finds it and drops its own image. A null image without a cached texture ends in the
    // failure branch, as does a failed upload.
    if (!texture && image) {
        texture = insert(request.fullPath, image);
    }
    if (texture) {
        if (request.callback) {
            request.callback(texture);
        }
    } else {
        Log::debugf(kTag, "cannot load \"%s\"", request.fullPath.c_str());
        if (request.failure) {
            request.failure(request.fullPath);
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    RefPtr<Texture2D> keep; // released after the lock: a destructor never runs under it
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            keep = it->second;
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    RefPtr<Texture2D> texture = findTexture(key);
    if (texture) {
        removeTexture(texture.get());
    }
}

void TextureCache::removeUnusedTextures() {
    // Declared before the lock, so the textures in it are released after the mutex is.
    std::vector<RefPtr<Texture2D>> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. Holding the lock across the test and the erase
        // stops findTexture from handing out a new reference in between.
        if (it->second->getReferenceCount() == 1) {
            dropped.push_back(std::move(it->second));
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, RefPtr<Texture2D>> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    // The swap is short under the lock, and the references are released after it. Textures still
    // held elsewhere live on, but are no longer found here.
    dropped.swap(_textures);
}

std::size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

} // namespace engine
