#include "app/core/designer/SetPaths.h"

#include "app/core/designer/CommandLineBuild.h"
#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

std::string PathRelativeToSet(const std::string& setFolder, const std::string& path) {
    const std::string folder = IncludeTrailingBackslash(setFolder);
    if (folder.empty() || path.size() <= folder.size()) return path;
    if (!AnsiSameText(path.substr(0, folder.size()), folder)) return path;
    const std::string rest = path.substr(folder.size());
    // A rest read back as rooted would name another file.
    return rest[0] == '\\' || rest[0] == '/' ? path : rest;
}

// The builders read a set's relative paths by the same rule.
std::string PathFromSet(const std::string& setFolder, const std::string& path) {
    return ResolveWindowsSetPath(IncludeTrailingBackslash(setFolder), path);
}

TDefinition DefinitionRelativeToSet(TDefinition definition, const std::string& setFolder) {
    definition.BannerPath = PathRelativeToSet(setFolder, definition.BannerPath);
    definition.LicencePath = PathRelativeToSet(setFolder, definition.LicencePath);
    for (TFileEntry& file : definition.Files) file.Path = PathRelativeToSet(setFolder, file.Path);
    return definition;
}

}  // namespace devudo
