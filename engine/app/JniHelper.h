#pragma once

#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// One argument of a call into Java: an int, a boolean, a long, a float, a double or a text. A text
// becomes a Java string for the call only; a null const char* becomes a null Java string.
class JniArg {
public:
    JniArg(int value) : _kind(Kind::Int) { _value.i = value; }
    JniArg(bool value) : _kind(Kind::Boolean) { _value.z = value ? JNI_TRUE : JNI_FALSE; }
    JniArg(std::int64_t value) : _kind(Kind::Long) { _value.j = value; }
    JniArg(float value) : _kind(Kind::Float) { _value.f = value; }
    JniArg(double value) : _kind(Kind::Double) { _value.d = value; }
    JniArg(const char* text) : _kind(text ? Kind::Text : Kind::NullText), _text(text ? text : "") {}
    JniArg(const std::string& text) : _kind(Kind::Text), _text(text) {}

    // The JNI value; a text is made into a local Java string, released with the caller's local frame.
    jvalue toJava(JNIEnv* env) const;

private:
    enum class Kind { Int, Boolean, Long, Float, Double, Text, NullText };
    Kind _kind;
    jvalue _value{};
    std::string _text;
};

// The app's Java side, reached through JNI: the JavaVM of the process (set by whoever creates or receives
// it), the calling thread's environment, and calls of static Java methods by class, name and signature.
//
// Every call runs inside its own local frame, so every local reference it makes (class, strings,
// results) is released before it returns. A Java exception raised by a lookup or a call is described
// and cleared at once and the call counts as no answer; the next call starts clean. Without a JavaVM
// every lookup fails and every call does nothing.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread to the VM when it is not attached yet (a
    // thread attached here is detached when it ends). Null without a VM.
    static JNIEnv* getEnv();

    // Classes are given in JNI form ("rk/utils/RKUtils"), signatures in JNI form ("(ILjava/lang/String;)V").
    // True when the method was found and returned without an exception.
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     std::initializer_list<JniArg> args = {});
    // The returned string in UTF-8; the empty text when the method is missing, throws or returns null.
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, std::initializer_list<JniArg> args = {});

    // Binds a native method of a Java class to a function; false when the class or method is missing.
    static bool registerNative(const char* className, const char* methodName, const char* signature,
                               void* function);

    // Texts cross the boundary as UTF-16, so any UTF-8 text (also outside the basic plane) arrives intact;
    // malformed UTF-8 bytes become U+FFFD. Null string: the empty text.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    static std::string toUtf8(JNIEnv* env, jstring string);

    // Describes and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);
};

} // namespace engine
