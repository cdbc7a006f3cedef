/*
 * Carries calls and texts between C++ and Java over JNI. A static call takes the stored VM, gets
 * the calling thread's environment, opens a local frame, looks up class and method, converts the
 * arguments, runs the call and closes the frame, so a string result has to be copied into C++
 * before that last step. Native registration follows the same frame pattern. Texts are translated
 * between UTF-8 and UTF-16 one code point at a time. The VM has to be set first; until then getEnv
 * gives null and calls fail.
 */
#include "engine/app/JniHelper.h"

#include "engine/core/Log.h"

#include <atomic>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "JniHelper";
// Room for the class, the method's strings and its result; the frame grows when a call needs more.
constexpr jint kLocalFrameCapacity = 16;
constexpr char32_t kReplacement = 0xFFFD;

// Atomic because one thread may ask for the VM while another one stores it.
std::atomic<JavaVM*> javaVM{nullptr};

// Detaches a thread that getEnv attached, when that thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment threadAttachment;

// One code point from UTF-8 at text[i], advancing i; malformed input gives U+FFFD and skips one byte.
char32_t decodeUtf8(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte such as 0x80 matches no pattern and gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return kReplacement;
    }
    // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F, leaving 3; the loop then
    // makes (3 << 6) | 0x29, which is 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + static_cast<std::size_t>(k));
        // Only one byte is skipped, so in C3 41 the 0x41 is still read as a letter of its own.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length. It rejects overlong forms: C0
    // 80 decodes to 0, below 0x80.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Finds the static method and runs call(env, class, method, arguments) inside a local frame. True when
// the method was found and the call raised no exception.
template <typename Call>
bool callStatic(const char* className, const char* methodName, const char* signature,
                std::initializer_list<JniArg> args, Call call) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        return false;
    }
    if (env->PushLocalFrame(kLocalFrameCapacity) != 0) {
        JniHelper::clearException(env);
        return false;
    }
    bool ok = false;
    jclass cls = env->FindClass(className);
    jmethodID method = cls ? env->GetStaticMethodID(cls, methodName, signature) : nullptr;
    // clearException comes first in the condition so that a failed lookup's exception is cleared
    // even when method is null.
    if (!JniHelper::clearException(env) && method) {
        std::vector<jvalue> values;
        values.reserve(args.size());
        for (const JniArg& arg : args) {
            values.push_back(arg.toJava(env));
        }
        call(env, cls, method, values.data());
        ok = !JniHelper::clearException(env);
    } else {
        Log::debugf(kTag, "no static method %s.%s%s", className, methodName, signature);
    }
    // Frees the class, the argument strings and a returned object together; no local reference
    // made in the frame may be used afterwards.
    env->PopLocalFrame(nullptr);
    return ok;
}

} // namespace

// Numbers already sit in the union member of their own type. Java reads the member that the
// signature names, so argument types and signature have to agree.
jvalue JniArg::toJava(JNIEnv* env) const {
    jvalue value = _value;
    if (_kind == Kind::Text) {
        value.l = JniHelper::newString(env, _text);
    } else if (_kind == Kind::NullText) {
        value.l = nullptr;
    }
    return value;
}

void JniHelper::setJavaVM(JavaVM* vm) { javaVM.store(vm); }

JavaVM* JniHelper::getJavaVM() { return javaVM.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_8);
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
            Log::debug(kTag, "cannot attach the thread to the Java VM");
            return nullptr;
        }
        // Recorded only for an attachment made here; a later getEnv on this thread finds it
        // attached and skips this branch.
        threadAttachment.vm = vm;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     std::initializer_list<JniArg> args) {
    return callStatic(className, methodName, signature, args,
                      [](JNIEnv* env, jclass cls, jmethodID method, const jvalue* values) {
                          env->CallStaticVoidMethodA(cls, method, values);
                      });
}

std::string JniHelper::callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, std::initializer_list<JniArg> args) {
    std::string answer;
    bool ok = callStatic(className, methodName, signature, args,
                         [&answer](JNIEnv* env, jclass cls, jmethodID method, const jvalue* values) {
                             jobject result = env->CallStaticObjectMethodA(cls, method, values);
                             // After an exception the result is not usable. The exception stays
                             // pending so that callStatic clears it and reports failure.
                             if (!env->ExceptionCheck()) {
                                 answer = toUtf8(env, static_cast<jstring>(result));
                             }
                         });
    return ok ? answer : std::string();
}

bool JniHelper::registerNative(const char* className, const char* methodName, const char* signature,
                               void* function) {
    JNIEnv* env = getEnv();
    if (!env || env->PushLocalFrame(kLocalFrameCapacity) != 0) {
        return false;
    }
    jclass cls = env->FindClass(className);
    // JNINativeMethod predates const; RegisterNatives only reads the texts.
    JNINativeMethod native{const_cast<char*>(methodName), const_cast<char*>(signature), function};
    bool ok = cls && env->RegisterNatives(cls, &native, 1) == JNI_OK;
    // A missing method makes RegisterNatives raise an error, which has to be cleared before
    // further JNI calls.
    if (clearException(env)) {
        ok = false;
    }
    if (!ok) {
        Log::debugf(kTag, "cannot register native %s.%s%s", className, methodName, signature);
    }
    env->PopLocalFrame(nullptr);
    return ok;
}

// NewStringUTF expects modified UTF-8, which encodes characters above U+FFFF differently, so
// UTF-16 units are built by hand. No code point yields more units than it had bytes, so the
// reserve suffices.
jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give 0xD83D and the lower
            // ten 0x200 give 0xDE00.
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring string) {
    std::string out;
    if (!string) {
        return out;
    }
    jsize length = env->GetStringLength(string);
    const jchar* units = env->GetStringChars(string, nullptr);
    if (!units) {
        clearException(env);
        return out;
    }
    for (jsize i = 0; i < length; ++i) {
        char32_t unit = units[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bound check comes before units[i + 1] is read, so a high surrogate at the very end
        // counts as lone.
        if (high && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement); // a lone surrogate
        } else {
            appendUtf8(out, unit);
        }
    }
    env->ReleaseStringChars(string, units);
    return out;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

} // namespace engine
