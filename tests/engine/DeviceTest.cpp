// The device-language query: override, then the engine's Java side when there is a VM,
// then the locale variables. The Java side is played by a hand-made JNI function table
// that answers exactly the calls the query makes.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/Device.h"
#include "engine/JniHelper.h"

namespace {

// What the fake Java side has and answers.
struct JavaSide {
    bool hasClass = true;
    bool hasMethod = true;
    bool throws = false;
    const char* answer = "zh_TW";  // nullptr: the method returns null
    // Set by each failing call and reset only by exceptionClear, as a JVM keeps an exception
    // pending until native code clears it.
    bool pendingException = false;
    // Goes up for each object handed out and down for each DeleteLocalRef, so 0 after a query
    // means nothing leaked and nothing was released twice.
    int liveLocalRefs = 0;
    std::string askedClass, askedMethod, askedSignature;
};
JavaSide java;

// Distinct addresses standing in for Java objects.
char classObject, answerObject;

JNIEnv fakeEnv{};
// Starts as all null pointers; SetUp fills in the functions the query needs. A query that used
// another JNI function would call through null and crash the test.
JNINativeInterface_ envFunctions{};
JavaVM fakeVm{};
JNIInvokeInterface_ vmFunctions{};

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &fakeEnv;
    // Answers that the thread is attached already, so the helper has no need to attach it, and the
    // table offers no way to do so.
    return JNI_OK;
}
jclass JNICALL findClass(JNIEnv*, const char* name) {
    // Noted before the failure branch, so the name is known even when the lookup fails.
    java.askedClass = name;
    if (!java.hasClass) {
        java.pendingException = true;  // NoClassDefFoundError
        return nullptr;
    }
    ++java.liveLocalRefs;
    return reinterpret_cast<jclass>(&classObject);
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char* name, const char* signature) {
    java.askedMethod = name;
    java.askedSignature = signature;
    if (!java.hasMethod) {
        java.pendingException = true;  // NoSuchMethodError
        return nullptr;
    }
    // Only needs to be non-null, since the fake call ignores it. Method IDs are not references, so
    // the count stays as it is.
    return reinterpret_cast<jmethodID>(&answerObject);
}
jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass, jmethodID, va_list) {
    if (java.throws) {
        java.pendingException = true;
        return nullptr;
    }
    // A null result is a normal answer in Java: no exception is raised and no reference needs
    // releasing.
    if (!java.answer) return nullptr;
    ++java.liveLocalRefs;
    return reinterpret_cast<jobject>(&answerObject);
}
jboolean JNICALL exceptionCheck(JNIEnv*) { return java.pendingException ? JNI_TRUE : JNI_FALSE; }
void JNICALL exceptionClear(JNIEnv*) { java.pendingException = false; }
// Hands out the answer's own characters without copying, which is why the release function has
// nothing to do.
const char* JNICALL getStringUTFChars(JNIEnv*, jstring, jboolean*) { return java.answer; }
void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {}
void JNICALL deleteLocalRef(JNIEnv*, jobject) { --java.liveLocalRefs; }

class DeviceLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        envFunctions.FindClass = findClass;
        envFunctions.GetStaticMethodID = getStaticMethodID;
        envFunctions.CallStaticObjectMethodV = callStaticObjectMethodV;
        envFunctions.ExceptionCheck = exceptionCheck;
        envFunctions.ExceptionClear = exceptionClear;
        envFunctions.GetStringUTFChars = getStringUTFChars;
        envFunctions.ReleaseStringUTFChars = releaseStringUTFChars;
        envFunctions.DeleteLocalRef = deleteLocalRef;
        fakeEnv.functions = &envFunctions;
        vmFunctions.GetEnv = getEnv;
        fakeVm.functions = &vmFunctions;
        // Brings back the default answers, so what one test changed does not reach the next.
        java = JavaSide{};
        // The real environment would decide the fallback, so all three variables are saved and
        // removed before LANG gets a known value.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            saved_[var] = v ? v : "";
            ::unsetenv(var);
        }
        ::setenv("LANG", "fr_FR.UTF-8", 1);
        engine::setLanguageOverride("");
    }
    void TearDown() override {
        // Without this, later tests in the same process would still reach the fake table.
        engine::JniHelper::setJavaVM(nullptr);
        engine::setLanguageOverride("");
        for (const auto& [var, value] : saved_) {
            if (value.empty())
                ::unsetenv(var.c_str());
            else
                ::setenv(var.c_str(), value.c_str(), 1);
        }
    }
    // Values from before the test, by variable name; TearDown writes them back.
    std::map<std::string, std::string> saved_;
};

TEST_F(DeviceLanguageTest, JavaSideAnswersWhenThereIsAVm) {
    engine::JniHelper::setJavaVM(&fakeVm);
    EXPECT_EQ(engine::getDeviceLanguage(), "zh_TW");
    // Compared with the engine's own constants, so the test follows if the class or method is
    // renamed there.
    EXPECT_EQ(java.askedClass, engine::kJavaLanguageClass);
    EXPECT_EQ(java.askedMethod, engine::kJavaLanguageMethod);
    EXPECT_EQ(java.askedSignature, "()Ljava/lang/String;");
    EXPECT_EQ(java.liveLocalRefs, 0);  // the class and the answer are let go
    // The hosts' override still comes first.
    engine::setLanguageOverride("en_GB");
    EXPECT_EQ(engine::getDeviceLanguage(), "en_GB");
}

TEST_F(DeviceLanguageTest, WithoutAnAnswerTheLocaleVariablesDecide) {
    struct Case {
        const char* what;
        bool vm, hasClass, hasMethod, throws;
        const char* answer;
    };
    // Each row breaks the Java path at one point, in the order the query goes through it, and
    // leaves everything before that point working.
    const Case cases[] = {
        {"no VM (the desktop)", false, true, true, false, "zh_TW"},
        {"no class", true, false, true, false, "zh_TW"},
        {"no method", true, true, false, false, "zh_TW"},
        {"the method throws", true, true, true, true, "zh_TW"},
        {"null answer", true, true, true, false, nullptr},
        {"empty answer", true, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        java = JavaSide{};
        java.hasClass = c.hasClass;
        java.hasMethod = c.hasMethod;
        java.throws = c.throws;
        java.answer = c.answer;
        engine::JniHelper::setJavaVM(c.vm ? &fakeVm : nullptr);
        EXPECT_EQ(engine::getDeviceLanguage(), "fr_FR.UTF-8");
        // A leftover exception would upset the next JNI call on this thread, so the query has to
        // clear it on each failing path.
        EXPECT_FALSE(java.pendingException);
        // Matters most where the class was found and a later step failed: its reference must be
        // released there too.
        EXPECT_EQ(java.liveLocalRefs, 0);
    }
    // With the VM gone only the variables count. LC_ALL is tried while LANG still holds fr_FR,
    // which shows that LC_ALL takes precedence.
    engine::JniHelper::setJavaVM(nullptr);
    ::setenv("LC_ALL", "zh_HK", 1);
    EXPECT_EQ(engine::getDeviceLanguage(), "zh_HK");
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
    // With no VM and none of the three variables set, the built-in default is left.
    EXPECT_EQ(engine::getDeviceLanguage(), "en_US");
}

}  // namespace
