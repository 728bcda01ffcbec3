/*
 * Tests that building an installer writes the chosen program, then a package of the definition,
 * then one trailer, and that a refused or failed build leaves an older output and the folder's
 * contents as they were. AssemblyFixture writes a program, banner, licence and listed files into a
 * scratch folder and fills a definition. Its ExpectedPackage rebuilds the package by hand, so each
 * output is compared byte for byte with program + package + Trailer. Other tests cover progress
 * reports, signed programs, guards on names and sizes, outputs that alias an input, and which PE
 * headers a builder accepts.
 */
#include "app/core/designer/InstallerAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/PeBytes.h"
#include "app/core/designer/BuildProgress.h"
#include "support/TestFiles.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/Package.h"

namespace devudo {
namespace {

using test::Int32Bytes;
using test::PackageBytes;
using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// A 32-bit Windows GUI program's headers and a body: what a builder accepts.
const std::string kProgram = test::PeImageBytes(test::PeLayout{});
// The tests copy this marker into each expected trailer as it stands and read nothing from its
// digits.
const std::string kMarker = "A0513C9B3C444BF5A30F3618F37EFB04";

// The trailer is one leading byte, the marker, then the package's start offset and length as
// 32-bit values from Int32Bytes. For example, a 1024-byte program with a 300-byte package ends in
// Trailer(1024, 300).
std::string Trailer(size_t start, size_t length) {
    return std::string(1, '\x20') + kMarker + Int32Bytes(static_cast<int32_t>(start)) +
           Int32Bytes(static_cast<int32_t>(length));
}

// Bytes that deflate neither to nothing nor to one piece: several chunks of
// mixed text and noise.
std::string LargeContent() {
    // A fixed seed makes the same bytes on every run, so the expected package never changes
    // between runs.
    std::string bytes;
    uint32_t state = 12345;
    // The loop stops at no less than 3 × 65536 + 777 = 197385 bytes; it can overshoot by one
    // phrase.
    while (bytes.size() < 3 * 64 * 1024 + 777) {
        state = state * 1103515245u + 12345u;
        // The random choice takes a text phrase about one step in three and a single noise byte
        // otherwise.
        bytes += (state >> 16) % 3 == 0 ? std::string("linia tekstu ") : std::string(1, static_cast<char>(state >> 8));
    }
    return bytes;
}

// Rows are joined as written and are not parsed.
TEST(InstallerAssemblyRegistry, RowsBecomeKeyEqualsValueLinesEachEndedByCrLf) {
    // An empty row list packs to an empty text, not to a lone line break.
    EXPECT_EQ(PackageRegistryText({}), "");
    // The second row's leading "I" stays in the packed text. Each row only gains a CR LF.
    EXPECT_EQ(PackageRegistryText({{"HKEY_CURRENT_USER\\S\\F=Folder=<root>"}, {"IHKEY_CURRENT_USER\\S\\F=N=5"}}),
              "HKEY_CURRENT_USER\\S\\F=Folder=<root>\r\nIHKEY_CURRENT_USER\\S\\F=N=5\r\n");
    // A row read without "=" is all key: its packed line gets the "=" of the columns.
    EXPECT_EQ(PackageRegistryText({{"bez znaku"}, {"="}}), "bez znaku=\r\n=\r\n");
}

// A set of real files and the definition that ships them.
// A 2x2 24-bit bitmap file, headers and rows complete.
std::string SmallBitmap() {
    // A 14-byte file header and a 40-byte info header come first. Each row holds 2 pixels of 3
    // bytes, 6 bytes padded to 8, so the two rows take 16 bytes and the file 70.
    std::string b(14 + 40 + 16, '\0');
    // Writes v little-endian, low byte first, at the given offset.
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // The file-size field holds 70, the whole buffer.
    put32(2, static_cast<uint32_t>(b.size()));
    // Pixel data starts at offset 54 = 14 + 40.
    put32(10, 54);
    put32(14, 40);
    // Width 2 is written at offset 18 and height 2 at 22. One plane goes at 26 and 24 bits per
    // pixel at 28, and the other bytes stay zero.
    put32(18, 2);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    return b;
}

// Members are initialised in declaration order, so dir exists before program and output are built
// from it. Each test gets its own scratch folder.
struct AssemblyFixture {
    ScratchDir dir;
    std::string program = dir.File("devudo.exe");
    std::string output = dir.File("inst Vostrel.exe");
    TDefinition definition;
    std::string banner = SmallBitmap();
    std::string licence = "{\\rtf1 Licencja}";
    std::string large = LargeContent();

    // Every file is written before the definition refers to it, so a fresh fixture always builds.
    AssemblyFixture() {
        WriteAll(program, kProgram);
        WriteAll(dir.File("baner.bmp"), banner);
        WriteAll(dir.File("lic.rtf"), licence);
        WriteAll(dir.File("app.exe"), large);
        // The empty file packs as its name, its mark and a zero length; ExpectedPackage spells
        // this out as Int(1).Int(0).
        WriteAll(dir.File("pusty.txt"), "");
        // A listed file from another folder.
        std::string sub = dir.File("inny");
        std::filesystem::create_directories(sub);
        // dodatek.exe lies in another folder, yet the package stores only its bare name.
        WriteAll(SubFile("dodatek.exe"), "drugi app");

        definition.Title = "Zażółć Vostrel";
        definition.BannerPath = dir.File("baner.bmp");
        definition.LicencePath = dir.File("lic.rtf");
        definition.MasterRoot = "Tarvelo\\Vostrel";
        definition.ShortcutName = "Vostrel";
        // Each entry is a path and a mark. The mark is packed as 0 or 1 after the stored name.
        definition.Files = {{dir.File("app.exe"), false}, {dir.File("pusty.txt"), true}, {SubFile("dodatek.exe"), true}};
        definition.RegistryRows = {{"HKEY_CURRENT_USER\\S\\F=Folder=<root>"}};
        // Commands are packed verbatim, so any change in line breaks would show in the byte
        // comparison.
        definition.Commands = "open|<root>app.exe|\"/s\"";  // no final break
        definition.UninstallCommands = "del|<root>log.txt\r\n";
    }
    std::string SubFile(const std::string& name) const {
        // The separator is taken as the last character of the scratch folder's path, so the same
        // code builds paths on every system.
        return dir.File("inny") + dir.Path().substr(dir.Path().size() - 1) + name;
    }

    // The package written out by hand from the format.
    std::string ExpectedPackage() const {
        // The order follows the format. It opens with a leading 1, the title, the master root,
        // then the banner and licence bytes. The shortcut name and the file count follow. Each
        // file then gives its stored name, mark and content.
        PackageBytes p;
        p.Int(1).Text(definition.Title).Text(definition.MasterRoot).Blob(banner).Blob(licence);
        p.Text(definition.ShortcutName).Int(3);
        p.Text(StoredFileName(definition.Files[0].Path)).Int(0).Blob(large);
        p.Text(StoredFileName(definition.Files[1].Path)).Int(1).Int(0);
        p.Text(StoredFileName(definition.Files[2].Path)).Int(1).Blob("drugi app");
        // Last come the registry text, made as PackageRegistryText makes it with CR LF after each
        // row, then the commands and the uninstall commands.
        p.Blob("HKEY_CURRENT_USER\\S\\F=Folder=<root>\r\n").Blob(definition.Commands).Blob(definition.UninstallCommands);
        return p.Str();
    }
};

TEST(InstallerAssembly, OutputIsTheProgramThePackageAndOneTrailerByteForByte) {
    AssemblyFixture f;
    AssembleInstaller(f.definition, f.program, f.output);
    std::string package = f.ExpectedPackage();
    // The program is copied unchanged, and the trailer points back to where the package starts and
    // how long it is.
    EXPECT_EQ(ReadAll(f.output), kProgram + package + Trailer(kProgram.size(), package.size()));
#ifdef _WIN32
    // Names are bare file names, the one from another folder included.
    FileStream in(f.output, FileStream::Access::Read);
    // The package starts right after the program. The reader is given the package's end offset, so
    // reading stops before the trailer.
    in.Seek(static_cast<int64_t>(kProgram.size()));
    PackageReader reader(in, static_cast<int64_t>(kProgram.size() + package.size()));
    // The check reads the stored names back through the real reader, not from the expected bytes.
    TInstallerPackage read = ReadInstallerPackage(reader);
    ASSERT_EQ(read.Files.size(), 3u);
    EXPECT_EQ(read.Files[0].Name, "app.exe");
    EXPECT_EQ(read.Files[1].Name, "pusty.txt");
    EXPECT_EQ(read.Files[2].Name, "dodatek.exe");
#endif
}

TEST(InstallerAssembly, ProgressHearsEveryFileInOrderAndLeavesTheBytesAlone) {
    AssemblyFixture f;
    std::vector<std::string> heard;
    TAssemblyOptions options;
    // The index is 1-based and comes with the count and the stored name, as "1/3 app.exe" shows.
    options.Progress = [&](int index, int count, const std::string& name) {
        heard.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + name);
    };
    AssembleInstaller(f.definition, f.program, f.output, options);
    // Files are reported in the definition's order, one report each.
    EXPECT_EQ(heard, (std::vector<std::string>{"1/3 app.exe", "2/3 pusty.txt", "3/3 dodatek.exe"}));
    std::string package = f.ExpectedPackage();
    // Listening to progress must leave the output byte for byte as without it.
    EXPECT_EQ(ReadAll(f.output), kProgram + package + Trailer(kProgram.size(), package.size()));
}

TEST(BuildProgress, StepsRewriteOneLineAndClearWipesIt) {
    TBuildProgress progress;
    EXPECT_EQ(progress.Clear(), "") << "nothing shown, nothing to wipe";
    // The first step starts with a carriage return, so each step writes over the one before.
    EXPECT_EQ(progress.Step(1, 12, "długa-nazwa.dll"), "\rPakowanie pliku 1 z 12: długa-nazwa.dll");
    // A shorter step blanks out the rest of the longer one before it.
    EXPECT_EQ(progress.Step(2, 12, "a"), "\rPakowanie pliku 2 z 12: a" + std::string(14, ' '));
    // Clear blanks the last step's own 25 characters between two carriage returns. The padding
    // after them is already blank.
    EXPECT_EQ(progress.Clear(), "\r" + std::string(25, ' ') + "\r");
    // After one Clear nothing is shown, so a second Clear writes nothing.
    EXPECT_EQ(progress.Clear(), "");
}

TEST(InstallerAssembly, EmptyDefinitionGivesEmptyBlobsAndNoFiles) {
    ScratchDir dir;
    WriteAll(dir.File("p.exe"), kProgram);
    TDefinition empty;
    empty.Title = "";
    empty.MasterRoot = "";
    empty.ShortcutName = "";
    AssembleInstaller(empty, dir.File("p.exe"), dir.File("o.exe"));
    // These are ten 32-bit fields. The leading 1 is followed by zero lengths for the title, master
    // root, banner, licence and shortcut. A file count of 0 comes next, then zero lengths for the
    // registry, commands and uninstall commands.
    std::string package = Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) +
                          Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0);
    EXPECT_EQ(ReadAll(dir.File("o.exe")), kProgram + package + Trailer(kProgram.size(), package.size()));
}

TEST(InstallerAssembly, BuildingAgainLeavesOnePackageAndOneTrailer) {
    AssemblyFixture f;
    std::string package = f.ExpectedPackage();
    std::string expected = kProgram + package + Trailer(kProgram.size(), package.size());
    // The second build writes over the first build's output, and the file still holds exactly one
    // package and one trailer.
    AssembleInstaller(f.definition, f.program, f.output);
    AssembleInstaller(f.definition, f.program, f.output);
    EXPECT_EQ(ReadAll(f.output), expected);
    // A program copy that carries a package itself has it cut off first.
    AssembleInstaller(f.definition, f.output, f.dir.File("z instalki.exe"));
    EXPECT_EQ(ReadAll(f.dir.File("z instalki.exe")), expected);
}

// Runs twice, once with a program that has the right checksum and once with 0 in its checksum
// field.
TEST(InstallerAssembly, ASignedProgramBuildsAnUnsignedInstaller) {
    const test::PeLayout layout;
    // A linker that writes the checksum; with 0 there the stripped copy gets
    // its own checksum instead.
    for (bool linkerChecksum : {true, false}) {
        SCOPED_TRACE(linkerChecksum ? "checksum set" : "checksum 0");
        AssemblyFixture f;
        std::string original = test::PeImageBytes(layout);
        // With the linker's checksum in place, stripping the signature restores exactly these
        // bytes.
        if (linkerChecksum) {
            test::PutLittleEndian(original, test::CheckSumOffsetOf(layout),
                                  test::ReferenceCheckSum(original, test::CheckSumOffsetOf(layout)), 4);
        }
        WriteAll(f.program, original);
        const std::string signedProgram = f.dir.File("signed devudo.exe");
        WriteAll(signedProgram, test::SignedCopy(original, layout));
        const std::string package = f.ExpectedPackage();
        const std::string bare = test::UnsignedProgram(original, layout);
        // The stripped copy equals the original only when the original already had its right
        // checksum.
        EXPECT_EQ(bare == original, linkerChecksum);

        // From the unsigned program: its bytes as they are.
        AssembleInstaller(f.definition, f.program, f.output);
        EXPECT_EQ(ReadAll(f.output), original + package + Trailer(original.size(), package.size()));
        // From the signed one, by the portable copy and by a plain copier as
        // the designer's: the table dropped, the entry cleared, the checksum right.
        AssembleInstaller(f.definition, signedProgram, f.dir.File("a.exe"));
        // Both the built-in copy and this byte copier must give the same installer. The signature
        // is stripped whichever copier ran.
        TAssemblyOptions plainCopy;
        plainCopy.Copy = [](const std::string& from, const std::string& to) {
            WriteAll(to, ReadAll(from));
            return true;
        };
        AssembleInstaller(f.definition, signedProgram, f.dir.File("b.exe"), plainCopy);
        const std::string expected = bare + package + Trailer(bare.size(), package.size());
        EXPECT_EQ(ReadAll(f.dir.File("a.exe")), expected);
        EXPECT_EQ(ReadAll(f.dir.File("b.exe")), expected);
    }
}

// The names in a folder, sorted: a build that fails leaves no file of its own.
std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorting makes the comparison independent of the order in which the directory is iterated.
    std::sort(names.begin(), names.end());
    return names;
}

// Each case builds a good installer first, then spoils one input or option. The build must throw
// and leave the older installer's bytes, and the folder's names must be as they were before the
// attempt, so no scratch file of the build remains.
TEST(InstallerAssembly, AFailedBuildLeavesTheOlderInstallerAsItWasAndNoFileOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(AssemblyFixture&, TAssemblyOptions&)> spoil;
    } cases[] = {
        {"missing listed file",
         [](AssemblyFixture& f, TAssemblyOptions&) { f.definition.Files[2].Path = f.dir.File("brak.dll"); }},
        {"listed folder", [](AssemblyFixture& f, TAssemblyOptions&) { f.definition.Files[2].Path = f.dir.File("inny"); }},
        {"missing banner",
         [](AssemblyFixture& f, TAssemblyOptions&) { f.definition.BannerPath = f.dir.File("brak.bmp"); }},
        {"missing licence",
         [](AssemblyFixture& f, TAssemblyOptions&) { f.definition.LicencePath = f.dir.File("brak.rtf"); }},
        {"missing program", [](AssemblyFixture& f, TAssemblyOptions&) { std::filesystem::remove(f.program); }},
        {"program that is no program", [](AssemblyFixture& f, TAssemblyOptions&) { WriteAll(f.program, "tekst\n"); }},
        {"copier that fails", [](AssemblyFixture&, TAssemblyOptions& o) { o.Copy = [](auto&, auto&) { return false; }; }},
        {"copier that leaves half a copy",
         [](AssemblyFixture&, TAssemblyOptions& o) {
             // The partial copy is written before the throw, so the builder must remove what its
             // copier left.
             o.Copy = [](const std::string&, const std::string& to) {
                 WriteAll(to, kProgram.substr(0, 100));
                 throw Exception("przerwano");
                 return true;
             };
         }},
        {"progress that stops the build",
         [](AssemblyFixture&, TAssemblyOptions& o) {
             o.Progress = [](int index, int, const std::string&) {
                 // Throws at the second file, after packing has begun.
                 if (index == 2) throw EAbort();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssemblyFixture f;
        AssembleInstaller(f.definition, f.program, f.output);  // an older installer stands there
        const std::string older = ReadAll(f.output);
        TAssemblyOptions options;
        c.spoil(f, options);
        // The listing is taken after spoiling, so files the spoiler removed or wrote count as
        // already there.
        const std::vector<std::string> before = FolderListing(f.dir.Path());
        EXPECT_ANY_THROW(AssembleInstaller(f.definition, f.program, f.output, options));
        EXPECT_TRUE(ReadAll(f.output) == older) << "the older installer is unchanged";
        EXPECT_EQ(FolderListing(f.dir.Path()), before) << "no new file stays behind";
    }
}

TEST(InstallerAssembly, AFailedBuildToANewNameLeavesNothing) {
    AssemblyFixture f;
    // The first listed file is missing and no output existed before.
    f.definition.Files[0].Path = f.dir.File("brak.dll");
    const std::vector<std::string> before = FolderListing(f.dir.Path());
    try {
        AssembleInstaller(f.definition, f.program, f.output);
        ADD_FAILURE() << "built";
    } catch (const EInOutError& e) {
        // The error must name the missing file.
        EXPECT_NE(std::string(e.what()).find(f.dir.File("brak.dll")), std::string::npos) << e.what();
    }
    // No output appears, since none existed before.
    EXPECT_EQ(FolderListing(f.dir.Path()), before);
}

TEST(InstallerAssembly, FailedCopyStopsBeforeTouchingAnOlderFile) {
    AssemblyFixture f;
    // An older output holds plain text that the build must not touch.
    WriteAll(f.output, "older file");
    // A copier that reports failure, as a copy over a locked file does.
    try {
        TAssemblyOptions failing;
        failing.Copy = [](const std::string&, const std::string&) { return false; };
        AssembleInstaller(f.definition, f.program, f.output, failing);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        // The output is named both in the message and through FileName.
        EXPECT_NE(std::string(e.what()).find(f.output), std::string::npos) << e.what();
        EXPECT_EQ(e.FileName(), f.output);
    }
    EXPECT_EQ(ReadAll(f.output), "older file");

    // The portable copy from a program that is not there: both named.
    try {
        AssembleInstaller(f.definition, f.dir.File("brak.exe"), f.output);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(f.output), std::string::npos) << e.what();
        // Both paths appear in the message.
        EXPECT_NE(std::string(e.what()).find(f.dir.File("brak.exe")), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(f.output), "older file");
}

TEST(InstallerAssembly, AnOutputFolderThatIsNotThereIsNamed) {
    AssemblyFixture f;
    // One folder is missing and one is a file. Each must be reported as a folder that is not
    // there.
    for (const std::string& folder : {f.dir.File("brak"), f.dir.File("app.exe")}) {
        SCOPED_TRACE(folder);
        // The output lies one level inside the bad folder.
        const std::string output = folder + f.dir.Path().substr(f.dir.Path().size() - 1) + "x.exe";
        try {
            AssembleInstaller(f.definition, f.program, output);
            ADD_FAILURE() << "built";
        } catch (const EInOutError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(output), std::string::npos) << text;
            EXPECT_NE(text.find("folder \"" + folder), std::string::npos) << text;
            EXPECT_NE(text.find("nie istnieje"), std::string::npos) << text;
        }
    }
    // The builder must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(f.dir.File("brak")));
}

// Each case bends one field of the definition. The error quotes that field's label between „ and
// ”, and the older output stays as it was.
TEST(InstallerAssembly, NamesThatWouldLeadOutsideAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(TDefinition&)> spoil;
        const char* field;
    };
    const Case cases[] = {
        {"master root", [](TDefinition& d) { d.MasterRoot = "Bars\\..\\..\\..\\bars-evil"; }, "master root"},
        {"absolute master root", [](TDefinition& d) { d.MasterRoot = "C:\\Bars"; }, "master root"},
        {"shortcut", [](TDefinition& d) { d.ShortcutName = "..\\..\\..\\bars-evil-link"; }, "nazwa skrótu"},
        {"long title", [](TDefinition& d) { d.Title = std::string(330, 'T'); }, "tytuł"},
        {"title with a backslash", [](TDefinition& d) { d.Title = "Bars\\Word"; }, "tytuł"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssemblyFixture f;
        c.spoil(f.definition);
        WriteAll(f.output, "older file");
        try {
            AssembleInstaller(f.definition, f.program, f.output);
            ADD_FAILURE() << "built";
        } catch (const EPackageError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("„") + c.field + "”"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadAll(f.output), "older file");
    }
}

TEST(InstallerAssembly, AFileNameTheInstallerWouldRefuseOrTwoNamesWindowsSeesAsOneAreRefusedNamingTheFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // in the folder "inny" from the second on
        std::vector<size_t> named;       // the files the message names
        bool onDisk;                     // a device name is no file on Windows
    };
    const Case cases[] = {
        {"device name", {"nul.txt"}, {0}, false},
        {"device name with two extensions", {"Com1.tar.gz"}, {0}, false},
        {"trailing dot", {"x.txt."}, {0}, true},
        {"trailing blank", {"x.txt "}, {0}, true},
        {"one name from two folders", {"dane.bin", "dane.bin"}, {0, 1}, true},
        {"one name in other letter case", {"A.txt", "a.TXT"}, {0, 1}, true},
        {"one Polish name in other letter case", {"Żółw.txt", "żÓŁW.TXT"}, {0, 1}, true},
        {"one name with another between", {"dane.bin", "inne.bin", "DANE.BIN"}, {0, 2}, true},
        {"the uninstaller's name", {"Deinst.exe"}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssemblyFixture f;
        std::vector<std::string> paths;
        // The first name goes into the scratch folder and the rest into "inny", so clashing names
        // come from different folders. Each entry is added after the fixture's three files.
        for (size_t i = 0; i < c.names.size(); ++i) {
            paths.push_back(i == 0 ? f.dir.File(c.names[i]) : f.SubFile(c.names[i]));
            // Device names are listed but not written.
            if (c.onDisk) WriteAll(paths.back(), "treść");
            f.definition.Files.push_back({paths.back(), false});
        }
        WriteAll(f.output, "older file");
        const std::vector<std::string> before = FolderListing(f.dir.Path());
        try {
            AssembleInstaller(f.definition, f.program, f.output);
            ADD_FAILURE() << "built";
        } catch (const EPackageError& e) {
            // The message names every clashing file by its full source path.
            for (size_t i : c.named) EXPECT_NE(std::string(e.what()).find(paths[i]), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadAll(f.output), "older file");
        EXPECT_EQ(FolderListing(f.dir.Path()), before);
    }
    // Names that only look alike stay apart.
    AssemblyFixture f;
    // These names share a prefix or extension with app.exe, or carry a digit after a device word,
    // and none is refused.
    for (const char* name : {"app.exe.txt", "app.ex", "aux1.txt"}) {
        WriteAll(f.SubFile(name), name);
        f.definition.Files.push_back({f.SubFile(name), false});
    }
    EXPECT_NO_THROW(AssembleInstaller(f.definition, f.program, f.output));
}

#ifndef _WIN32
TEST(InstallerAssembly, ABuildRefusedForSizeNamesTheOutputNotItsScratchFile) {
    AssemblyFixture f;
    // A copier that leaves the program grown (sparse) to just below the limit.
    TAssemblyOptions options;
    // The copier copies the program, then grows the copy sparsely, so no real disk space is used.
    options.Copy = [](const std::string& from, const std::string& to) {
        WriteAll(to, ReadAll(from));
        FileStream grown(to, FileStream::Access::ReadWrite);
        // The copy grows to 2^31 − 4096 bytes, just under the limit, so adding the package must be
        // refused.
        grown.Truncate((int64_t(1) << 31) - 4096);
        grown.Close();
        return true;
    };
    WriteAll(f.output, "older file");
    const std::vector<std::string> before = FolderListing(f.dir.Path());
    try {
        AssembleInstaller(f.definition, f.program, f.output, options);
        ADD_FAILURE() << "built";
    } catch (const ESizeLimitError& e) {
        // The message must name the chosen output, not the scratch file the build writes first.
        EXPECT_NE(std::string(e.what()).find("Pakiet w pliku \"" + f.output + "\" byłby za duży"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadAll(f.output), "older file");
    EXPECT_EQ(FolderListing(f.dir.Path()), before);
}
#endif

TEST(InstallerAssembly, ABannerThatIsNoWholeBitmapIsRefusedByName) {
    AssemblyFixture f;
    WriteAll(f.output, "older file");
    std::string cut = f.banner;
    // Cutting one byte from the 70-byte file leaves the second pixel row short.
    cut.resize(cut.size() - 1);  // the last pixel row is short
    WriteAll(f.definition.BannerPath, cut);
    try {
        AssembleInstaller(f.definition, f.program, f.output);
        ADD_FAILURE() << "built";
    } catch (const EPackageError& e) {
        // The banner is named by its path.
        EXPECT_NE(std::string(e.what()).find(f.definition.BannerPath), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(f.output), "older file");
}

// Another path to the same file: through a folder and back, a symbolic link,
// a hard link. Empty when the system refuses to make the link (Windows
// without the right to make symbolic links).
enum class Alias { ThroughFolder, SymbolicLink, HardLink };
std::string AliasOf(const ScratchDir& dir, const std::string& target, Alias alias, const std::string& name) {
    const std::string separator = dir.Path().substr(dir.Path().size() - 1);
    std::error_code failed;
    switch (alias) {
        case Alias::ThroughFolder:
            std::filesystem::create_directories(dir.File("sub"));
            // The path goes into "sub", back up with "..", then follows the target's path below
            // the scratch folder. The text differs, but the file is the same.
            return dir.File("sub") + separator + ".." + separator + target.substr(dir.Path().size());
        case Alias::SymbolicLink:
            std::filesystem::create_symlink(target, dir.File(name), failed);
            // An empty string reports a link the system refused.
            return failed ? std::string() : dir.File(name);
        case Alias::HardLink:
            std::filesystem::create_hard_link(target, dir.File(name), failed);
            return failed ? std::string() : dir.File(name);
    }
    // Reached only with a value outside the three aliases.
    return "";
}

// Every input kind is crossed with every kind of alias. Each build aimed at that input must be
// refused before it writes anything.
TEST(InstallerAssembly, AnOutputThatIsAnInputByAnyPathIsRefusedNamingBoth) {
    struct Case {
        const char* name;
        std::function<std::string(AssemblyFixture&)> input;
        const char* what;
    } inputs[] = {
        {"program", [](AssemblyFixture& f) { return f.program; }, "programu"},
        {"banner", [](AssemblyFixture& f) { return f.definition.BannerPath; }, "pliku banera"},
        {"licence", [](AssemblyFixture& f) { return f.definition.LicencePath; }, "pliku licencji"},
        {"listed file", [](AssemblyFixture& f) { return f.definition.Files[2].Path; }, "pliku z listy"},
        {"set member", [](AssemblyFixture& f) { return f.dir.File("zestaw.km"); }, "pliku zestawu"},
    };
    const Alias aliases[] = {Alias::ThroughFolder, Alias::SymbolicLink, Alias::HardLink};
    for (const Case& c : inputs) {
        for (Alias alias : aliases) {
            SCOPED_TRACE(std::string(c.name) + " alias " + std::to_string(static_cast<int>(alias)));
            AssemblyFixture f;
            WriteAll(f.dir.File("zestaw.km"), "polecenia");
            TAssemblyOptions options;
            // OtherInputs adds an input the guard must also protect, paired with the word the
            // message uses for it.
            options.OtherInputs = {{"pliku zestawu", f.dir.File("zestaw.km")}};
            const std::string input = c.input(f);
            const std::string output = AliasOf(f.dir, input, alias, "wyjscie.exe");
            // Only a symbolic link may be refused by the system.
            if (output.empty()) {
                ASSERT_EQ(alias, Alias::SymbolicLink) << "the system makes hard links";
                continue;
            }
            const std::string bytes = ReadAll(input);
            const std::vector<std::string> before = FolderListing(f.dir.Path());
            try {
                AssembleInstaller(f.definition, f.program, output, options);
                ADD_FAILURE() << "built over " << input;
            } catch (const EInOutError& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find(output), std::string::npos) << text;
                // The input is named by its kind word and then its quoted path.
                EXPECT_NE(text.find(std::string(c.what) + " \"" + input + "\""), std::string::npos) << text;
            }
            EXPECT_TRUE(ReadAll(input) == bytes) << "the input is untouched";
            EXPECT_EQ(FolderListing(f.dir.Path()), before);
        }
    }
    // The guard asks the file system, not the texts: a file of another name
    // with the same bytes is no input.
    AssemblyFixture f;
    // The output starts as a byte copy of the program under another name. The build writes over
    // it, and the program stays unchanged.
    WriteAll(f.output, kProgram);
    AssembleInstaller(f.definition, f.program, f.output);
    EXPECT_TRUE(ReadAll(f.program) == kProgram);
}

// PE headers of every kind a builder meets; the body as the test images have it.
std::string ProgramBytes(uint16_t magic, int machine, uint16_t characteristics, uint16_t subsystem) {
    test::PeLayout layout;
    layout.Magic = magic;
    layout.Machine = machine;
    layout.Characteristics = characteristics;
    layout.Subsystem = subsystem;
    return test::PeImageBytes(layout);
}

TEST(InstallerAssembly, OnlyA32BitWindowsGuiProgramBecomesAnInstaller) {
    // In the PE characteristics, 0x0002 marks an executable image and 0x0100 a 32-bit machine. The
    // DLL case adds 0x2000, and the object case keeps only 0x0100.
    const uint16_t exe = 0x0102;
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;       // as the program of devudo-build
        // A 64-bit program is accepted only as the builder's own running program, under
        // ProgramMayBePe32Plus.
        bool acceptedAsSelf;  // as a builder's own running program
        const char* fault;
    } cases[] = {
        {"PE32 GUI program", ProgramBytes(test::kPe32, -1, exe, 2), true, true, ""},
        {"PE32 GUI program with a package", "", true, true, ""},  // filled in below
        {"text file", "To nie jest program.\r\n", false, false, "nie jest program Windows"},
        {"empty file", "", false, false, "nie jest program Windows"},
        {"MZ without PE", std::string("MZ\x90\0 bare program", 18), false, false, "nie jest program Windows"},
        {"PE32+ GUI program", ProgramBytes(test::kPe32Plus, -1, 0x0022, 2), false, true, "64-bitowy"},
        {"PE32+ ARM64 program", ProgramBytes(test::kPe32Plus, 0xAA64, 0x0022, 2), false, false, "innego procesora"},
        {"DLL", ProgramBytes(test::kPe32, -1, exe | 0x2000, 2), false, false, "DLL"},
        {"console program", ProgramBytes(test::kPe32, -1, exe, 3), false, false, "konsolowy"},
        {"native driver", ProgramBytes(test::kPe32, -1, exe, 1), false, false, "okienkowy"},
        {"object, not an image", ProgramBytes(test::kPe32, -1, 0x0100, 2), false, false, "niewykonywalny"},
        {"PE32 for another machine", ProgramBytes(test::kPe32, 0x1C4, exe, 2), false, false, "innego procesora"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssemblyFixture f;
        // The bytes for the case with a package come from building an installer from the plain
        // program.
        if (c.bytes.empty() && c.accepted) {
            AssembleInstaller(f.definition, f.program, f.dir.File("stara instalka.exe"));
            c.bytes = ReadAll(f.dir.File("stara instalka.exe"));
        }
        WriteAll(f.program, c.bytes);
        for (bool self : {false, true}) {
            SCOPED_TRACE(self ? "running program" : "given program");
            const bool accepted = self ? c.acceptedAsSelf : c.accepted;
            // An acceptable program gives an empty fault. Any other gives a message holding the
            // case's fragment.
            const std::string fault = InstallerProgramFault(f.program, self);
            EXPECT_EQ(fault.empty(), accepted) << fault;
            if (!accepted) {
                EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
            }

            WriteAll(f.output, "older file");
            TAssemblyOptions options;
            options.ProgramMayBePe32Plus = self;
            try {
                AssembleInstaller(f.definition, f.program, f.output, options);
                EXPECT_TRUE(accepted) << "built";
                // A program carrying a package is used without it.
                const std::string bare = c.bytes.size() > kProgram.size() ? kProgram : c.bytes;
                const std::string package = f.ExpectedPackage();
                EXPECT_TRUE(ReadAll(f.output) == bare + package + Trailer(bare.size(), package.size()))
                    << "the bare program and one package";
            } catch (const Exception& e) {
                EXPECT_FALSE(accepted) << e.what();
                // A refusal names the program and carries the same fault text as
                // InstallerProgramFault.
                EXPECT_NE(std::string(e.what()).find(f.program), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
                // The older output stays.
                EXPECT_EQ(ReadAll(f.output), "older file");
            }
        }
    }
}

}  // namespace
}  // namespace devudo
