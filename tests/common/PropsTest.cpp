/*
 * Checks the name=value list. SetText splits text on the separator given to the constructor and
 * replaces every earlier item. GetText writes each pair back, ended by that separator. SetValue,
 * IndexOf and Value find a name regardless of case and surrounding blanks.
 */
#include "common/Props.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the items into name and value pairs, in their order, so a whole list is compared in one
// expectation.
Pairs PairsOf(const TProps& props) {
    Pairs pairs;
    for (const TProp& p : props.Items) pairs.emplace_back(p.Name, p.Value);
    return pairs;
}

TEST(Props, SetTextWithCrSeparator) {
    struct Case {
        std::string text;
        Pairs expected;
        std::string written;
    };
    // In " Key = v" the blanks around the name go but the blank after '=' stays in the value.
    // "A=1\ra=2" updates the first item in place under its first spelling.
    const Case cases[] = {
        {"a=1\r\nb=2", {{"a", "1"}, {"b", "2"}}, "a=1\rb=2\r"},
        {"=x\rnoequals\r\rk=", {{"k", ""}}, "k=\r"},  // skipped segments; empty value kept
        {" Key = v", {{"Key", " v"}}, "Key= v\r"},
        {"A=1\ra=2", {{"A", "2"}}, "A=2\r"},
        {"a=1\nb=2\r", {{"a", "1\nb=2"}}, "a=1\nb=2\r"},  // a lone LF stays in the value
        {"x=a=b", {{"x", "a=b"}}, "x=a=b\r"},
        {"\t \r\n=\r", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TProps props('\r');
        // Filled first, so each case also shows that SetText drops the earlier items instead of
        // adding to them.
        props.SetText("old=1");
        props.SetText(c.text);
        EXPECT_EQ(PairsOf(props), c.expected);
        EXPECT_EQ(props.GetText(), c.written);
    }
}

TEST(Props, CrLfIsKeptWithOtherSeparators) {
    TProps props(';');
    props.SetText("a=1\r\n;b=2;");
    EXPECT_EQ(PairsOf(props), (Pairs{{"a", "1\r\n"}, {"b", "2"}}));
    EXPECT_EQ(props.GetText(), "a=1\r\n;b=2;");
}

TEST(Props, SetValueKeepsPositionAndFirstCase) {
    TProps props('\r');
    props.SetValue("Żółw", "1");
    props.SetValue("b", "2");
    // This name differs only in case and blanks, so it updates index 0 and keeps "Żółw". The next
    // name holds only blanks and a control code, so it adds nothing.
    props.SetValue("  ŻÓŁW\t", "3");
    props.SetValue(" \x01 ", "ignored");
    EXPECT_EQ(PairsOf(props), (Pairs{{"Żółw", "3"}, {"b", "2"}}));
    EXPECT_EQ(props.IndexOf("żółw"), 0);
    EXPECT_EQ(props.IndexOf("B"), 1);
    EXPECT_EQ(props.IndexOf("zolw"), -1);
    EXPECT_EQ(props.Value("ŻÓŁW"), "3");
    EXPECT_EQ(props.Value("missing"), "");
    props.Clear();
    EXPECT_EQ(props.Count(), 0);
    EXPECT_EQ(props.GetText(), "");
}

}  // namespace
}  // namespace devudo
