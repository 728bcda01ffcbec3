/*
 * Fixes the byte layout of installer and uninstaller packages and checks the readers against it.
 * Written runs a writer callback into memory, and ReadInstaller and ReadUninstaller read bytes
 * back. SampleInstaller and SampleInstallerBytes give one package as a value and as bytes
 * assembled field by field with test::PackageBytes, so the writer's output can be compared byte
 * for byte. Damaged bytes must raise EPackageError for layout faults or EDecompressionError for
 * stream faults, each naming the field in „” quotes. TInstallerPackageReader walks the fields in
 * order, ReadPackageHead reads only the head, and a package inside an executable is streamed into
 * files.
 */
#include "container/Package.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "container/InstallerPackageReader.h"
#include "support/ByteBuilder.h"
#include "support/InstallerPackageWriting.h"
#include "support/TestFiles.h"
#include "common/Errors.h"
#include "container/Payload.h"

namespace devudo {
namespace {

using test::Int32Bytes;
using test::PackageBytes;
using test::ScratchDir;

std::string Written(const std::function<void(PackageWriter&)>& write) {
    TMemoryStream out;
    PackageWriter writer(out);
    write(writer);
    return out.Bytes();
}

TInstallerPackage ReadInstaller(const std::string& bytes) {
    TMemoryStream in(bytes);
    PackageReader reader(in, in.Size());
    return ReadInstallerPackage(reader);
}

TUninstallerPackage ReadUninstaller(const std::string& bytes) {
    TMemoryStream in(bytes);
    PackageReader reader(in, in.Size());
    return ReadUninstallerPackage(reader);
}

TInstallerPackage SampleInstaller() {
    TInstallerPackage p;
    p.Title = "Tarvelo Vostrel";
    p.MasterRoot = "Tarvelo\\Vostrel";
    // The banner holds NUL bytes, so its first part is built with an explicit length of 6.
    p.Banner = std::string("BM\0\0\x36\x00", 6) + std::string(300, '\x7F');
    p.Licence = "{\\rtf1 Licencja}";
    p.ShortcutName = "Vostrel 2.0";
    TPackageFile a;
    a.Name = "vostrel.exe";
    a.StartMenuFlag = 1;
    a.Contents = std::string(5000, 'M');
    TPackageFile empty;
    empty.Name = "pusty.txt";
    TPackageFile two;
    two.Name = "czytaj.txt";
    two.StartMenuFlag = 2;
    two.Contents = "Zażółć";
    // Three files: one with contents and flag 1, one empty, and one with flag 2 and non-ASCII
    // text.
    p.Files = {a, empty, two};
    p.RegistryText = "HKEY_CURRENT_USER\\Software\\Tarvelo=x\r\n";
    p.Commands = "<root>setup.exe /q";
    p.UninstallCommands = "<system32>cmd.exe /c del x";
    return p;
}

// The sample installer package, built field by field without the writer.
PackageBytes SampleInstallerBytes() {
    TInstallerPackage p = SampleInstaller();
    PackageBytes b;
    // Layout: kind 1, title, master root, banner and licence as blobs, shortcut name and file
    // count 3. Then each file gives its name, flag and contents. Registry text, commands and
    // uninstall commands follow as blobs.
    b.Int(1).Text(p.Title).Text(p.MasterRoot).Blob(p.Banner).Blob(p.Licence).Text(p.ShortcutName).Int(3);
    for (const TPackageFile& f : p.Files) b.Text(f.Name).Int(f.StartMenuFlag).Blob(f.Contents);
    b.Blob(p.RegistryText).Blob(p.Commands).Blob(p.UninstallCommands);
    return b;
}

TEST(PackageFormat, EmptyInstallerPackageBytes) {
    TInstallerPackage p;
    p.Title = "T";
    p.MasterRoot = "A\\B";
    // Kind 1, then each text as an int32 length and its bytes ("T" is 1, "A\\B" is 3). Four zero
    // int32s follow for the banner and licence counts, the shortcut name length and the file
    // count. Three more follow for the tail blobs, since an empty blob is a count of 0 with no
    // stream.
    std::string expected = Int32Bytes(1) + Int32Bytes(1) + "T" + Int32Bytes(3) + "A\\B" + std::string(4 * 4, '\0') +
                           std::string(3 * 4, '\0');
    EXPECT_EQ(Written([&](PackageWriter& w) { WriteInstallerPackage(w, p); }), expected);
    EXPECT_EQ(ReadInstaller(expected), p);
}

TEST(PackageFormat, InstallerPackageLayoutFieldByField) {
    // Level 1 with the default settings is what the builder's compress2 makes too.
    std::string bytes = Written([](PackageWriter& w) { WriteInstallerPackage(w, SampleInstaller()); });
    EXPECT_EQ(bytes, SampleInstallerBytes().Str());

    TInstallerPackage read = ReadInstaller(bytes);
    // Reading the written bytes gives back an equal package.
    EXPECT_EQ(read, SampleInstaller());
    ASSERT_EQ(read.Files.size(), 3u);
    EXPECT_TRUE(read.Files[0].IsStartMenuEntry());
    EXPECT_FALSE(read.Files[1].IsStartMenuEntry());
    EXPECT_FALSE(read.Files[2].IsStartMenuEntry()) << "only the flag 1 marks a file";
    EXPECT_EQ(read.Files[1].Contents, "");
}

TEST(PackageFormat, UninstallerPackageIsKindTitleAndOneBlob) {
    TUninstallerPackage p{"Vostrel", "[foldery programu]\r\nC:\\Program Files\\Tarvelo\\\r\n"};
    std::string bytes = Written([&](PackageWriter& w) { WriteUninstallerPackage(w, p); });
    std::string z = test::ZlibStream(p.Record);
    // Kind 0, title length 7 and "Vostrel", then the stream's length and the stream.
    EXPECT_EQ(bytes, Int32Bytes(0) + Int32Bytes(7) + "Vostrel" + Int32Bytes(static_cast<int32_t>(z.size())) + z);
    EXPECT_EQ(ReadUninstaller(bytes), p);

    TUninstallerPackage empty;
    // 12 zero bytes: kind 0, title length 0 and record count 0.
    EXPECT_EQ(Written([&](PackageWriter& w) { WriteUninstallerPackage(w, empty); }), std::string(12, '\0'));
}

TEST(PackageFormat, ReadersAcceptStreamsOfAnyLevelAndBytesBehindThem) {
    PackageBytes b;
    // A level-9 stream followed by "junk" inside the blob: the reader takes the record from the
    // stream and ignores what follows it.
    b.Int(0).Text("T").RawBlob(test::ZlibStream("record", 9) + "junk");
    EXPECT_EQ(ReadUninstaller(b.Str()).Record, "record");
}

// Damaged packages: each must fail with the right error naming the field.
TEST(PackageFormat, DamagedInstallerPackagesNameTheField) {
    std::string z = test::ZlibStream(std::string(2000, 'L') + "icencja");
    std::string badCheck = z;
    // Flipping the lowest bit of the last byte spoils the stream's trailing Adler-32.
    badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
    // head writes kind, title and master root; upToFiles adds zero banner and licence counts and
    // shortcut "S"; oneFile adds a count of 1 and one complete file. Each case thus breaks just
    // one field after a valid prefix.
    auto head = [] { return PackageBytes().Int(1).Text("T").Text("R"); };
    auto upToFiles = [&] { return head().Int(0).Int(0).Text("S"); };
    auto oneFile = [&] { return upToFiles().Int(1).Text("a.exe").Int(1).Blob("A"); };
    // The error type each case must raise: Package for a count or length the bytes cannot back,
    // Decompression for a stream that fails to inflate or to match its check.
    enum Kind { Package, Decompression };
    struct Case {
        const char* field;
        std::string bytes;
        Kind kind;
    } cases[] = {
        {"rodzaj pakietu", "", Package},
        {"rodzaj pakietu", PackageBytes().Int(0).Str(), Package},
        {"rodzaj pakietu", PackageBytes().Int(2).Str(), Package},
        {"tytuł", PackageBytes().Int(1).Str(), Package},
        {"tytuł", PackageBytes().Int(1).Int(-1).Str(), Package},
        {"tytuł", PackageBytes().Int(1).Int(5).Raw("abcd").Str(), Package},
        {"master root", PackageBytes().Int(1).Text("T").Int(0x7FFFFFFF).Str(), Package},
        {"baner", head().Int(-2).Str(), Package},
        {"baner", head().Int(10).Raw("BM").Str(), Package},
        {"licencja", head().Int(0).RawBlob("not a zlib stream").Str(), Decompression},
        {"licencja", head().Int(0).RawBlob(z.substr(0, z.size() - 3)).Str(), Decompression},
        {"licencja", head().Int(0).RawBlob(badCheck).Str(), Decompression},
        {"nazwa skrótu", head().Int(0).Int(0).Raw("\x01").Str(), Package},
        {"liczba plików", upToFiles().Int(-1).Str(), Package},
        {"liczba plików", upToFiles().Int(1000000000).Str(), Package},
        {"plik 1: nazwa", upToFiles().Int(1).Int(100).Raw(std::string(30, 'a')).Str(), Package},
        {"plik 1: znacznik menu Start", upToFiles().Int(1).Text("program.exe").Raw("\x01").Str(), Package},
        {"plik 1: zawartość", upToFiles().Int(1).Text("a.exe").Int(1).RawBlob(badCheck).Str(), Decompression},
        {"plik 2: nazwa", upToFiles().Int(2).Text("a.exe").Int(1).Blob("A").Str(), Package},
        {"plik 2: zawartość", upToFiles().Int(2).Text("a").Int(0).Int(0).Text("b").Int(0).Int(-3).Raw(
                                  std::string(24, '\0')).Str(), Package},
        {"wpisy rejestru", oneFile().Str(), Package},
        {"komendy", oneFile().Blob("r").Int(8).Str(), Package},
        {"komendy deinstalatora", oneFile().Int(0).Int(0).Int(-1).Str(), Package},
        {"komendy deinstalatora", oneFile().Int(0).Int(0).RawBlob(z.substr(0, 2)).Str(), Decompression},
    };
    // Among the cases, a negative count, a length past the package end such as 0x7FFFFFFF, or
    // bytes cut short before a field is complete are layout errors. The banner's count of -2 is
    // refused here even though start-up passes over counts below 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ", " + std::to_string(c.bytes.size()) + " bytes");
        try {
            // An exception of any other type escapes and fails the test.
            ReadInstaller(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EPackageError& e) {
            EXPECT_EQ(c.kind, Package) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("„") + c.field + "”"), std::string::npos) << e.what();
        } catch (const EDecompressionError& e) {
            EXPECT_EQ(c.kind, Decompression) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("„") + c.field + "”"), std::string::npos) << e.what();
        }
    }
}

TEST(PackageFormat, DamagedUninstallerPackagesNameTheField) {
    struct Case {
        const char* field;
        std::string bytes;
    } cases[] = {
        {"rodzaj pakietu", PackageBytes().Int(1).Text("T").Blob("r").Str()},
        {"tytuł", PackageBytes().Int(0).Int(-100).Str()},
        {"zapis deinstalacji", PackageBytes().Int(0).Text("T").Str()},
        {"zapis deinstalacji", PackageBytes().Int(0).Text("T").Int(4).Raw("\x78\x01").Str()},
        {"zapis deinstalacji", PackageBytes().Int(0).Text("T").Int(-4).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            ReadUninstaller(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EPackageError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("„") + c.field + "”"), std::string::npos) << e.what();
        }
    }
}

TEST(PackageFormat, ReaderStopsAtThePackageEndNotTheStreamEnd) {
    // The trailer follows the package in the file; no count may reach into it.
    std::string package = PackageBytes().Int(0).Int(10).Raw("T").Str();
    // The title claims 10 bytes but the package holds 1; the 41 bytes after it would cover the 10
    // if the reader looked past the package end.
    TMemoryStream in(package + std::string(41, 'x'));
    // The limit is the package's size, not the stream's.
    PackageReader reader(in, static_cast<int64_t>(package.size()));
    EXPECT_THROW(ReadUninstallerPackage(reader), EPackageError);
}

// Every field of an installer package in turn, each passed over: where the
// walk stands and the name its messages give the field.
std::vector<std::string> FieldsWalked(const std::string& bytes) {
    TMemoryStream in(bytes);
    PackageReader reader(in, in.Size());
    TInstallerPackageReader package(reader);
    std::vector<std::string> walked;
    // Skip passes over the current field whatever its kind, so the walk reaches every field.
    while (!package.AtEnd()) {
        walked.push_back(std::to_string(static_cast<int>(package.Field())) + " " +
                         std::to_string(package.FileIndex()) + " " + package.FieldName());
        package.Skip();
    }
    EXPECT_EQ(reader.Remaining(), 0);
    return walked;
}

TEST(InstallerFieldOrder, WalksTheLayoutWithEachFileEntryInTurn) {
    // Field numbers 0 to 6 are the head and 10 to 12 the tail, both with file index 0; each file
    // gives fields 7, 8 and 9 with its index counted from 1.
    const std::vector<std::string> head = {"0 0 rodzaj pakietu", "1 0 tytuł",     "2 0 master root",
                                           "3 0 baner",          "4 0 licencja",  "5 0 nazwa skrótu",
                                           "6 0 liczba plików"};
    const std::vector<std::string> tail = {"10 0 wpisy rejestru", "11 0 komendy", "12 0 komendy deinstalatora"};
    // The no-files case has a file count of 0 followed directly by three empty tail blobs.
    struct Case {
        const char* name;
        PackageBytes bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"no files", PackageBytes().Int(1).Text("T").Text("").Int(0).Int(0).Text("").Int(0).Int(0).Int(0).Int(0), {}},
        {"two files",
         PackageBytes().Int(1).Text("T").Text("").Int(0).Int(0).Text("").Int(2).Text("a").Int(1).Blob("A").Text(
             "b").Int(0).Int(0).Int(0).Int(0).Int(0),
         {"7 1 plik 1: nazwa", "8 1 plik 1: znacznik menu Start", "9 1 plik 1: zawartość", "7 2 plik 2: nazwa",
          "8 2 plik 2: znacznik menu Start", "9 2 plik 2: zawartość"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(FieldsWalked(c.bytes.Str()), expected);
    }
}

TEST(PackageHead, StartUpReadsTheHeadOfEitherKind) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t kind;
        TInstallerHead installer;
        TUninstallerPackage uninstaller;
    } cases[] = {
        {"installer", SampleInstallerBytes().Str(), 1,
         {"Tarvelo Vostrel", "Tarvelo\\Vostrel", SampleInstaller().Banner, SampleInstaller().Licence, "Vostrel 2.0"},
         {}},
        // Start-up passes over a banner or licence whose count is 0 or below.
        {"installer, counts below 0", PackageBytes().Int(1).Text("T").Text("").Int(-1).Int(-7).Text("S").Str(), 1,
         {"T", "", "", "", "S"}, {}},
        {"uninstaller", PackageBytes().Int(0).Text("U").Blob("rec\r\n").Str(), 0, {}, {"U", "rec\r\n"}},
        {"uninstaller, empty record", PackageBytes().Int(0).Text("").Int(0).Str(), 0, {}, {}},
        {"kind 2: nothing more read", PackageBytes().Int(2).Text("X").Str(), 2, {}, {}},
    };
    // Kind 2 stops the head after the kind, with no error and nothing else filled in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream in(c.bytes);
        PackageReader reader(in, in.Size());
        TPackageHead head;
        ReadPackageHead(reader, head);
        EXPECT_EQ(head.Kind, c.kind);
        EXPECT_EQ(head.Installer.Title, c.installer.Title);
        EXPECT_EQ(head.Installer.MasterRoot, c.installer.MasterRoot);
        EXPECT_EQ(head.Installer.Banner, c.installer.Banner);
        EXPECT_EQ(head.Installer.Licence, c.installer.Licence);
        EXPECT_EQ(head.Installer.ShortcutName, c.installer.ShortcutName);
        EXPECT_EQ(head.Uninstaller, c.uninstaller);
    }
}

TEST(PackageHead, AFailureKeepsWhatWasReadBefore) {
    TMemoryStream in(PackageBytes().Int(1).Text("Tytuł").Text("R").RawBlob("broken").Str());
    PackageReader reader(in, in.Size());
    TPackageHead head;
    // The banner "broken" is no zlib stream, yet the title and master root read before it stay in
    // head.
    EXPECT_THROW(ReadPackageHead(reader, head), EDecompressionError);
    EXPECT_EQ(head.Installer.Title, "Tytuł");
    EXPECT_EQ(head.Installer.MasterRoot, "R");
}

TEST(PackageStreaming, InstallationRunReadsFrontToBackIntoFiles) {
    ScratchDir dir;
    std::string exe = dir.File("inst.exe");
    test::WriteAll(exe, "MZ program");
    TPayload payload(exe);
    payload.SetPayloadFromString(SampleInstallerBytes().Str());

    FileStream file(exe, FileStream::Access::Read);
    file.Seek(payload.PackageStart());
    // The file is first sought to PackageStart, so the reader's limit is the end position start +
    // length in the file, not the length.
    PackageReader reader(file, int64_t(payload.PackageStart()) + payload.PackageLength());
    TInstallerPackageReader package(reader);
    package.SkipTo(TInstallerField::ShortcutName);
    // SkipTo passed over the head's fields, banner and licence included, leaving the shortcut name
    // current.
    EXPECT_EQ(package.TakeText(), "Vostrel 2.0");
    int32_t count = package.TakeInt32();
    ASSERT_EQ(count, 3);
    TInstallerPackage expected = SampleInstaller();
    for (int32_t k = 1; k <= count; ++k) {
        ASSERT_EQ(package.Field(), TInstallerField::FileName);
        ASSERT_EQ(package.FileIndex(), k);
        // TakeFileHead takes the name and flag and leaves the file's contents as the current
        // field.
        TPackageFileHead h = package.TakeFileHead();
        EXPECT_EQ(h.Name, expected.Files[k - 1].Name);
        EXPECT_EQ(h.StartMenuFlag, expected.Files[k - 1].StartMenuFlag);
        // The third file's contents are skipped, so it is never written; the empty second file is
        // still made as an empty file.
        if (k == 3) {
            package.Skip();
        } else {
            package.TakeBlobIntoFile(dir.File(h.Name));
        }
    }
    // After the last file the reader stands at the registry text.
    EXPECT_EQ(package.Field(), TInstallerField::RegistryText);
    EXPECT_EQ(package.TakeBlob(), expected.RegistryText);
    EXPECT_EQ(package.TakeBlob(), expected.Commands);
    EXPECT_EQ(package.TakeBlob(), expected.UninstallCommands);
    EXPECT_TRUE(package.AtEnd());
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_EQ(test::ReadAll(dir.File("vostrel.exe")), expected.Files[0].Contents);
    EXPECT_EQ(test::ReadAll(dir.File("pusty.txt")), "");
    EXPECT_FALSE(FileExists(dir.File("czytaj.txt")));
}

TEST(PackageStreaming, TheRunChecksTheCountsStartUpPassesOver) {
    struct Case {
        const char* field;
        std::string bytes;
    } cases[] = {
        {"rodzaj pakietu", PackageBytes().Int(0).Text("T").Str()},
        {"baner", PackageBytes().Int(1).Text("T").Text("").Int(-1).Int(0).Text("S").Str()},
        {"licencja", PackageBytes().Int(1).Text("T").Text("").Int(0).Int(99).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TMemoryStream in(c.bytes);
        PackageReader reader(in, in.Size());
        try {
            // Constructing the reader and skipping to the shortcut name must refuse kind 0, a
            // banner count of -1 and a licence count past the package end, although start-up's
            // head reading passes over the -1.
            TInstallerPackageReader package(reader);
            package.SkipTo(TInstallerField::ShortcutName);
            ADD_FAILURE() << "no error";
        } catch (const EPackageError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("„") + c.field + "”"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace devudo
