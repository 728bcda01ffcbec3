/*
 * Looks up which programs hold a set of files through a replaceable hook. By default the hook
 * builds a Restart Manager session over the given paths. OpenFileHolders always calls whatever the
 * hook currently points to.
 */
#include "app/run/FileHolderLookup.h"

#include "shell/RestartManager.h"

namespace devudo {

namespace {

class TRestartManagerHolders : public IFileHolders {
public:
    explicit TRestartManagerHolders(const std::vector<std::string>& paths) : session_(paths) {}
    std::vector<std::string> Programs() override { return session_.HolderNames(); }
    bool CloseHolders() override { return session_.ShutDownHolders(); }

private:
    TRestartManagerSession session_;
};

std::unique_ptr<IFileHolders> OpenRestartManagerHolders(const std::vector<std::string>& paths) {
    return std::make_unique<TRestartManagerHolders>(paths);
}

}  // namespace

TFileHolderHooks& FileHolderHooks() {
    // Built once on first use and returned by reference, so a test that reassigns Open changes
    // every later OpenFileHolders call.
    static TFileHolderHooks hooks{OpenRestartManagerHolders};
    return hooks;
}

std::unique_ptr<IFileHolders> OpenFileHolders(const std::vector<std::string>& paths) {
    return FileHolderHooks().Open(paths);
}

}  // namespace devudo
