// Reads the policy keys an organization sets for the saver: the machine's
// and the user's, each with its Recommended subkey. Only reads: the saver
// never creates or writes a policy key, and a key it may not open is a key
// that holds nothing.
#pragma once
#include <string>

#include "settings/Policy.h"

namespace settings {

// What the four keys under `policyKey` hold, decided by the rules of
// settings/Policy.h. Text that expands variables (REG_EXPAND_SZ) comes
// expanded, in the environment of the user who runs the saver.
Policies ReadPolicies(const std::string& policyKey = kPolicyKey);

}  // namespace settings
