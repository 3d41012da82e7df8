#pragma once
// A stand-in for the app's Java side where there is no Java VM (a desktop or headless
// host can install one). The bridge hands it the calls it would make on the Java class,
// by method name, JNI signature and arguments; whatever it answers replaces the
// fallback. It answers only through its return value here and, later, through the
// same exports and bridge state the Java side uses, so the game cannot tell it apart.
// Main thread only, like the calls that reach it.
#include <initializer_list>
#include <string>
#include <vector>

namespace bridge {

struct JavaArg {
    enum class Kind { Int, Bool, Text };
    Kind kind;
    int number = 0;    // Int and Bool (0 / 1)
    std::string text;  // Text (a null text arrives as "")

    static JavaArg Int(int value) { return {Kind::Int, value, {}}; }
    static JavaArg Bool(bool value) { return {Kind::Bool, value ? 1 : 0, {}}; }
    static JavaArg Text(const char* value) { return {Kind::Text, 0, value ? value : ""}; }
};

// What a method returns: the int of "...)I" methods, the text of "...)Ljava/lang/String;" ones.
struct JavaAnswer {
    int number = 0;
    std::string text;
};

class PlatformStandIn {
public:
    virtual ~PlatformStandIn() = default;
    // True when it took the call (and filled the answer); false for a method it does
    // not offer, which then takes the bridge's fallback as without a Java side.
    virtual bool call(const std::string& method, const std::string& signature, const std::vector<JavaArg>& args,
                      JavaAnswer& answer) = 0;
};

// Not owned; nullptr takes it away. It is asked only while no Java VM is known.
void InstallStandIn(PlatformStandIn* standIn);
PlatformStandIn* InstalledStandIn();

// The bridge's side: asks the installed stand-in when there is no Java VM. False when
// there is a VM, no stand-in, or it does not offer the method.
bool AskStandIn(const char* method, const char* signature, std::initializer_list<JavaArg> args,
                JavaAnswer* answer = nullptr);

}  // namespace bridge
