#include "bridge/JavaCall.h"

namespace bridge {

JavaString::JavaString(JNIEnv* env, const char* utf8)
    : env_(env), ref_(env->NewStringUTF(utf8 ? utf8 : "")) {}

JavaString::~JavaString() {
    if (ref_) env_->DeleteLocalRef(ref_);
}

}  // namespace bridge
