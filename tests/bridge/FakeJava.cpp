/*
 * Plays the part of a JVM by filling JNI function tables with static functions. Those functions
 * have no object of their own to work on, so they reach the fake through one global that the
 * constructor sets and the destructor clears; only one FakeJava can be in use at a time. A call
 * from native code passes through GetEnv, FindClass, GetStaticMethodID and a CallStatic entry,
 * which has record() write it down. Misuse goes into faults as text and the run carries on, so a
 * test can finish and inspect it.
 */
#include "FakeJava.h"

#include <cstdarg>
#include <cstdint>

#include "bridge/Utf8.h"
#include "engine/JniHelper.h"

namespace {
FakeJava* g_fake = nullptr;
constexpr const char* kClass = "com/Quorvane/ObjCalls";
}  // namespace

struct FakeJni {
    static FakeJava& f() { return *g_fake; }

    // The exception functions, DeleteLocalRef and ReleaseStringChars skip this check, because JNI
    // allows them while an exception is pending.
    static void requireNoPending(const char* what) {
        if (f().pending_) f().faults.push_back(std::string(what) + " called with an exception pending");
    }

    static jint GetEnv(JavaVM*, void** env, jint) {
        *env = &f().env_;
        return JNI_OK;
    }

    static jclass FindClass(JNIEnv*, const char* name) {
        requireNoPending("FindClass");
        // A class reference is live but has no entry in strings_, so passing it as a string
        // argument is still a fault.
        if (std::string(name) == kClass) return static_cast<jclass>(f().newRef(nullptr));
        f().pending_ = true;  // NoClassDefFoundError
        return nullptr;
    }

    static jmethodID GetStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
        requireNoPending("GetStaticMethodID");
        if (!f().live_.count(cls)) f().faults.push_back("GetStaticMethodID on a dead class reference");
        const std::string key = std::string(name) + " " + sig;
        // Noted before the search, so a failed lookup is listed too.
        f().lookups.push_back(key);
        auto it = f().methodIds_.find(key);
        if (it == f().methodIds_.end()) {
            f().pending_ = true;  // NoSuchMethodError
            return nullptr;
        }
        return reinterpret_cast<jmethodID>(static_cast<std::uintptr_t>(it->second));
    }

    static jboolean ExceptionCheck(JNIEnv*) { return f().pending_ ? JNI_TRUE : JNI_FALSE; }
    static void ExceptionClear(JNIEnv*) { f().pending_ = false; }

    static void DeleteLocalRef(JNIEnv*, jobject ref) {
        if (!ref) return;
        if (!f().live_.erase(ref)) f().faults.push_back("DeleteLocalRef of a reference that is not live");
        f().strings_.erase(ref);
    }

    // Decodes the arguments by the method's signature and records the call.
    static void record(jclass cls, jmethodID id, va_list args) {
        requireNoPending("CallStatic*Method");
        if (!f().live_.count(cls)) f().faults.push_back("call on a dead class reference");
        const std::string& key = f().methodKeys_.at(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(id)));
        const std::string name = key.substr(0, key.find(' '));
        const std::string sig = key.substr(key.find(' ') + 1);
        std::string line = name + "(";
        bool first = true;
        // Starts past '(' and takes one argument per type: "(ILjava/lang/String;I)V" with 8520,
        // "board" and 0 gives "onReportScore(8520,board,0)". Only I, Z and L read from args;
        // another type letter would read nothing and leave the later arguments out of step.
        for (std::size_t i = 1; sig[i] != ')'; ++i) {
            if (!first) line += ",";
            first = false;
            if (sig[i] == 'I') {
                line += std::to_string(va_arg(args, jint));
            } else if (sig[i] == 'Z') {
                // A jboolean is promoted to int in a variadic call, so it has to be read as one.
                line += va_arg(args, int) ? "true" : "false";
            } else if (sig[i] == 'L') {
                jobject s = va_arg(args, jobject);
                auto it = f().strings_.find(s);
                // A null string argument is not in live_ either, so it counts as misuse.
                if (!f().live_.count(s) || it == f().strings_.end()) {
                    f().faults.push_back("string argument is not a live Java string");
                    line += "?";
                } else {
                    line += bridge::Utf16ToUtf8(it->second.data(), it->second.size());
                }
                // Jumps to the ';' so that letters of the class name are not taken for types.
                i = sig.find(';', i);
            }
        }
        f().calls.push_back(line + ")");
        if (f().throwing_.count(name)) f().pending_ = true;
    }

    static void CallStaticVoidMethodV(JNIEnv*, jclass cls, jmethodID id, va_list args) { record(cls, id, args); }

    static jint CallStaticIntMethodV(JNIEnv*, jclass cls, jmethodID id, va_list args) {
        record(cls, id, args);
        const std::string& key = f().methodKeys_.at(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(id)));
        const auto answer = f().intAnswers.find(key.substr(0, key.find(' ')));
        // The answer comes back even if the call has just left an exception pending, so a caller
        // that does not check for one picks up a value it must not use.
        return answer != f().intAnswers.end() ? answer->second : f().intAnswer;
    }

    static jobject CallStaticObjectMethodV(JNIEnv*, jclass cls, jmethodID id, va_list args) {
        record(cls, id, args);
        if (f().pending_ || f().textAnswerIsNull) return nullptr;
        // Each text answer is a fresh local reference that the caller has to delete.
        return f().newRef(&f().textAnswer);
    }

    static jstring NewString(JNIEnv*, const jchar* chars, jsize length) {
        requireNoPending("NewString");
        std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
        return static_cast<jstring>(f().newRef(&text));
    }

    static jsize GetStringLength(JNIEnv*, jstring s) {
        requireNoPending("GetStringLength");
        return static_cast<jsize>(f().strings_.at(s).size());
    }

    static const jchar* GetStringChars(JNIEnv*, jstring s, jboolean* copy) {
        requireNoPending("GetStringChars");
        if (copy) *copy = JNI_FALSE;
        // Points into the entry of strings_ and stays valid until the reference is deleted, so
        // ReleaseStringChars has nothing to free.
        return reinterpret_cast<const jchar*>(f().strings_.at(s).data());
    }

    static void ReleaseStringChars(JNIEnv*, jstring, const jchar*) {}
};

FakeJava::FakeJava() {
    g_fake = this;
    table_.FindClass = &FakeJni::FindClass;
    table_.GetStaticMethodID = &FakeJni::GetStaticMethodID;
    table_.ExceptionCheck = &FakeJni::ExceptionCheck;
    table_.ExceptionClear = &FakeJni::ExceptionClear;
    table_.DeleteLocalRef = &FakeJni::DeleteLocalRef;
    // The variadic CallStatic wrappers of jni.h forward to these V entries. Table entries that are
    // not set here stay null, so native code that starts using another JNI function needs it
    // added.
    table_.CallStaticVoidMethodV = &FakeJni::CallStaticVoidMethodV;
    table_.CallStaticIntMethodV = &FakeJni::CallStaticIntMethodV;
    table_.CallStaticObjectMethodV = &FakeJni::CallStaticObjectMethodV;
    table_.NewString = &FakeJni::NewString;
    table_.GetStringLength = &FakeJni::GetStringLength;
    table_.GetStringChars = &FakeJni::GetStringChars;
    table_.ReleaseStringChars = &FakeJni::ReleaseStringChars;
    env_.functions = &table_;
    vmTable_.GetEnv = &FakeJni::GetEnv;
    vm_.functions = &vmTable_;
    methodKeys_.push_back("");  // id 0 is never handed out
    engine::JniHelper::setJavaVM(&vm_);
}

FakeJava::~FakeJava() {
    engine::JniHelper::setJavaVM(nullptr);
    g_fake = nullptr;
}

void FakeJava::addMethod(const std::string& name, const std::string& signature) {
    const std::string key = name + " " + signature;
    // The id is the index into methodKeys_. The first method gets 1, since a jmethodID of 0 would
    // be null and read as not found.
    methodIds_[key] = static_cast<int>(methodKeys_.size());
    methodKeys_.push_back(key);
}

jobject FakeJava::newRef(const std::u16string* text) {
    // Handles are made-up numbers (0x1010, then 0x1020) that serve as keys and are never
    // dereferenced. Counting up without reuse keeps a deleted one recognisable as dead.
    auto ref = reinterpret_cast<jobject>(static_cast<std::uintptr_t>(0x1000 + 16 * nextRef_++));
    live_.insert(ref);
    if (text) strings_[ref] = *text;
    return ref;
}
