#pragma once
// A JavaVM and JNIEnv of our own for unit tests: it knows one class with the methods a
// test lists, records every lookup and call, and tracks local references so a test can
// see that each call releases what it made and makes no JNI call over a pending
// exception.
#include <jni.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeJava {
public:
    FakeJava();
    ~FakeJava();  // drops the VM from the Java-call utility again

    // "name signature" pairs that exist on the Java class.
    void addMethod(const std::string& name, const std::string& signature);
    void throwFrom(const std::string& name) { throwing_.insert(name); }

    int intAnswer = 0;
    // Per-method answers of int methods ("onCB_RewardStatus" -> 1); others get intAnswer.
    std::map<std::string, int> intAnswers;
    bool textAnswerIsNull = false;
    std::u16string textAnswer;

    std::vector<std::string> lookups;  // "name signature" asked for, found or not
    std::vector<std::string> calls;    // "name(args)" of the calls made
    std::vector<std::string> faults;   // misuse of the JNI interface seen

    std::size_t liveLocalRefs() const { return live_.size(); }
    // A live local reference to a Java string, as the VM passes to an export.
    jstring makeString(const std::u16string& text) { return static_cast<jstring>(newRef(&text)); }

    JNIEnv* env() { return &env_; }

private:
    friend struct FakeJni;
    jobject newRef(const std::u16string* text);

    JNINativeInterface_ table_{};
    JNIEnv env_{};
    JNIInvokeInterface_ vmTable_{};
    JavaVM vm_{};
    std::map<std::string, int> methodIds_;
    std::vector<std::string> methodKeys_;
    std::set<std::string> throwing_;
    std::set<jobject> live_;
    std::map<jobject, std::u16string> strings_;
    std::size_t nextRef_ = 1;
    bool pending_ = false;
};
