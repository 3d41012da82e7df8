#include "bridge/StandIn.h"

#include <atomic>

#include "engine/JniHelper.h"

namespace bridge {

namespace {
std::atomic<PlatformStandIn*> g_standIn{nullptr};
}  // namespace

void InstallStandIn(PlatformStandIn* standIn) { g_standIn.store(standIn); }

PlatformStandIn* InstalledStandIn() { return g_standIn.load(); }

bool AskStandIn(const char* method, const char* signature, std::initializer_list<JavaArg> args, JavaAnswer* answer) {
    PlatformStandIn* standIn = g_standIn.load();
    if (!standIn || engine::JniHelper::getJavaVM()) return false;
    JavaAnswer ignored;
    return standIn->call(method, signature, std::vector<JavaArg>(args), answer ? *answer : ignored);
}

}  // namespace bridge
