#pragma once
// The record box of an uninstaller run in the test's process: answers yes,
// keeps the lines, and holds that no program holds the files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/uninstaller/UninstallRun.h"

namespace devudo::test {

class RecordBox : public IUninstallUi {
public:
    explicit RecordBox(std::vector<std::string> record) : lines(std::move(record)) {}
    bool Confirm(const std::string&) override { return true; }
    THeldFilesAnswer FilesHeld(const std::vector<std::string>&) override {
        ADD_FAILURE() << "no program holds these files";
        return THeldFilesAnswer::Stop;
    }
    int LineCount() override { return static_cast<int>(lines.size()); }
    std::string Line(int index) override { return lines.at(static_cast<size_t>(index)); }
    void ReplaceLine(int index, const std::string& text) override { lines.at(static_cast<size_t>(index)) = text; }
    int AppendLine(const std::string& text) override {
        lines.push_back(text);
        return static_cast<int>(lines.size()) - 1;
    }
    void ShowLine(int) override {}
    void RunFinished() override {}
    std::vector<std::string> lines;
};

}  // namespace devudo::test
