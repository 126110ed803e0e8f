#pragma once
// Where the registry lives here: a file. An explicit path wins over XYLOMET_REGISTRY_FILE, which
// wins over $XDG_CONFIG_HOME (or ~/.config)/xylomet/registry.txt.
#include <string>

namespace registry {

std::string RegistryFile();
void SetRegistryFile(const std::string& path);  // empty: back to the environment / default

}  // namespace registry
