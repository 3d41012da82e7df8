// The store half of ObjCalls: payments and the product list the Java side reports.
#include <cstring>
#include <string>

#include "bridge/BridgeState.h"
#include "bridge/JavaCall.h"
#include "bridge/ObjCalls.h"
#include "bridge/StandIn.h"

namespace {

// Callers' buffers hold the limit plus the terminating zero; stored texts never exceed it.
void CopyOut(char* out, const std::string& text) {
    if (!out) return;
    std::memcpy(out, text.c_str(), text.size() + 1);
}

bridge::CallResult StartPayment(int kind, const char* productId) {
    bridge::CallResult result = bridge::CallJava(
        "onIAP_execPayment", "(ILjava/lang/String;)V", [=](JNIEnv* env, jclass cls, jmethodID id) {
            // Under way before the call: the Java side may answer before it returns.
            bridge::PaymentStateWord().store(bridge::kPaymentPending);
            bridge::JavaString arg(env, productId);
            if (arg.get()) env->CallStaticVoidMethod(cls, id, static_cast<jint>(kind), arg.get());
        });
    if (result == bridge::CallResult::NotFound) {
        // A stand-in that takes the purchase answers later, through the payment exports.
        bridge::PaymentStateWord().store(bridge::kPaymentPending);
        if (bridge::AskStandIn("onIAP_execPayment", "(ILjava/lang/String;)V",
                               {bridge::JavaArg::Int(kind), bridge::JavaArg::Text(productId)}))
            return bridge::CallResult::Done;
        bridge::PaymentStateWord().store(bridge::kPaymentFailed);
    } else if (result == bridge::CallResult::Threw) {
        // The purchase never started; without this the shop would wait for ever.
        int pending = bridge::kPaymentPending;
        bridge::PaymentStateWord().compare_exchange_strong(pending, bridge::kPaymentFailed);
    }
    return result;
}

}  // namespace

void ObjCalls::ExecPayment(int kind, const char* productId) { StartPayment(kind, productId); }

// True when the Java side took the request, even if it already answered during the call.
bool ObjCalls::BuyProductIdentifier(const char* productId) {
    return StartPayment(0, productId) == bridge::CallResult::Done;
}

int ObjCalls::GetProductsCount() { return bridge::ProductCount(); }

int ObjCalls::GetProductIndex(const char* productId) { return bridge::ProductIndex(productId); }

bool ObjCalls::GetProduct(int index, char* idOut, int& flagOut) {
    bridge::ProductRecord record;
    if (!bridge::ProductAt(index, record)) return false;
    CopyOut(idOut, record.id);
    flagOut = 0;
    return true;
}

bool ObjCalls::GetProductName(const char* productId, char* titleOut, char* priceOut) {
    bridge::ProductRecord record;
    if (!bridge::ProductById(productId, record)) return false;
    CopyOut(titleOut, record.title);
    CopyOut(priceOut, record.price);
    return true;
}

bool ObjCalls::GetProductPrice(const char* productId, char* priceOut) {
    bridge::ProductRecord record;
    if (!bridge::ProductById(productId, record)) return false;
    CopyOut(priceOut, record.price);
    return true;
}

int ObjCalls::GetPaymentState() { return bridge::PaymentStateWord().load(); }

unsigned ObjCalls::GetPaymentSuccessCount() { return bridge::PaymentSuccessCount().load(); }

void ObjCalls::GetPaymentLastError(char* errorOut) { CopyOut(errorOut, bridge::LastPaymentError()); }
