#include "host/xml/Xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace liftoff::host {
namespace {

TEST(Xml, ParsesElementsAttributesAndTextInDocumentOrder) {
    const auto doc = XmlDocument::Parse(
        "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
        "<root a='1' b=\"x &amp; y\">\n  <item>one</item>\n  <other/>\n  <item>t<b>w</b>o</item>\n</root>");
    const XmlElement& root = doc.DocumentElement();
    EXPECT_EQ(root.Name(), "root");
    EXPECT_EQ(root.GetAttribute("a"), "1");
    EXPECT_EQ(root.GetAttribute("b"), "x & y");
    EXPECT_EQ(root.GetAttribute("missing"), "");
    EXPECT_FALSE(root.HasAttribute("missing"));
    const auto items = root.ChildElements("item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->InnerText(), "one");
    EXPECT_EQ(items[1]->InnerText(), "two");
    EXPECT_EQ(root.ChildElements().size(), 3u);
    EXPECT_EQ(root.Children().size(), 3u);  // white space between elements is not kept
    EXPECT_EQ(doc.SelectRoot("root"), &root);
    EXPECT_EQ(doc.SelectRoot("item"), nullptr);
}

TEST(Xml, KeepsWhiteSpaceWhereTheDocumentAsksAndInMixedText) {
    const auto doc = XmlDocument::Parse("<r><a xml:space='preserve'> <b/> </a><c> x <d/> </c><e><![CDATA[ ]]></e></r>");
    const auto& r = doc.DocumentElement();
    EXPECT_EQ(r.ChildElements("a")[0]->InnerText(), "  ");
    EXPECT_EQ(r.ChildElements("c")[0]->InnerText(), " x ");
    EXPECT_EQ(r.ChildElements("e")[0]->InnerText(), " ");
}

TEST(Xml, NamespacedElementsAreNotSelectedByPlainName) {
    const auto doc = XmlDocument::Parse("<root xmlns:p='urn:p'><p:student/><student xmlns='urn:q'/><student/></root>");
    const auto& root = doc.DocumentElement();
    EXPECT_EQ(root.ChildElements("student").size(), 1u);
    EXPECT_EQ(root.ChildElements()[0]->Name(), "p:student");
    EXPECT_EQ(root.ChildElements()[0]->LocalName(), "student");
    EXPECT_EQ(root.ChildElements()[0]->NamespaceUri(), "urn:p");
    EXPECT_EQ(root.GetAttribute("xmlns:p"), "urn:p");
    EXPECT_EQ(XmlDocument::Parse("<root xmlns='urn:x'/>").SelectRoot("root"), nullptr);
}

TEST(Xml, ExpandsInternalEntities) {
    const auto doc = XmlDocument::Parse(
        "<!DOCTYPE r [<!ENTITY who 'world'><!ENTITY greet 'hello &who;'>]><r t='&greet;'>&greet;!</r>");
    EXPECT_EQ(doc.DocumentElement().InnerText(), "hello world!");
    EXPECT_EQ(doc.DocumentElement().GetAttribute("t"), "hello world");
}

TEST(Xml, MalformedTextRaisesWithTheLine) {
    for (const char* bad : {"", "<a>", "<a></b>", "text", "<a x='1' x='2'/>", "<a>&undefined;</a>", "<a/><b/>"}) {
        EXPECT_THROW(XmlDocument::Parse(bad), XmlException) << bad;
    }
    try {
        XmlDocument::Parse("<a>\n\n<b></a>");
        ADD_FAILURE();
    } catch (const XmlException& e) {
        EXPECT_EQ(e.LineNumber(), 3);
        EXPECT_STREQ(e.KindName(), "XmlException");
    }
}

TEST(Xml, NeverReadsExternalEntitiesOrDtds) {
    const liftoff::testing::TempFolder temp;
    const auto& dir = temp.Root();
    const auto secret = (dir / "secret.txt").string();
    std::ofstream(secret) << "SECRET";
    const auto dtd = (dir / "ext.dtd").string();
    std::ofstream(dtd) << "<!ENTITY fromdtd 'LEAKED'>";

    EXPECT_THROW(XmlDocument::Parse("<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + secret + "'>]><r>&x;</r>"),
                 XmlException);
    EXPECT_THROW(XmlDocument::Parse("<!DOCTYPE r [<!ENTITY x SYSTEM 'http://127.0.0.1:9/x'>]><r>&x;</r>"),
                 XmlException);
    // An external DTD is not loaded, so its entity stays undeclared.
    EXPECT_THROW(XmlDocument::Parse("<!DOCTYPE r SYSTEM 'file://" + dtd + "'><r>&fromdtd;</r>"), XmlException);
    const auto plain = XmlDocument::Parse("<!DOCTYPE r SYSTEM 'file://" + dtd + "'><r>ok</r>");
    EXPECT_EQ(plain.DocumentElement().InnerText(), "ok");
}

// A document type with entities e0 = `leaf`, and e<i> = `fanOut` references to e<i-1>, for i up to `levels`.
std::string Entities(int levels, int fanOut, const std::string& leaf) {
    std::string dtd = "<!DOCTYPE r [<!ENTITY e0 '" + leaf + "'>";
    for (int i = 1; i <= levels; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < fanOut; ++k) dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "'>";
    }
    return dtd + "]>";
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string RefusalOf(const std::string& doc) {
    try {
        XmlDocument::Parse(doc);
    } catch (const XmlException& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(Xml, SmallNestedEntitiesExpandInTextAndAttributes) {
    const auto doc = XmlDocument::Parse(Entities(3, 3, "xxx") + "<r>&e3;<i a='&e3;'>&e2;</i></r>");
    EXPECT_EQ(doc.DocumentElement().ChildElements("i")[0]->GetAttribute("a"), std::string(81, 'x'));
    EXPECT_EQ(doc.DocumentElement().InnerText(), std::string(81 + 27, 'x'));
}

TEST(Xml, TheEntityBudgetOfTenMillionCharactersIsTheLimitThatHolds) {
    // e1 expands to 100,000 characters through 100 references; each reference counts one character more.
    const std::string entities = Entities(1, 100, std::string(1000, 'x'));
    const auto under = XmlDocument::Parse(entities + "<r>" + Repeat("&e1;", 99) + "</r>");
    EXPECT_EQ(under.DocumentElement().InnerText().size(), 9'900'000u);
    EXPECT_EQ(RefusalOf(entities + "<r>" + Repeat("&e1;", 101) + "</r>"),
              "Entity expansion refused: the document's entities expand to more than 10,000,000 characters.");
    // At the budget exactly, and one character past it: 99 references to e1 count 9,909,999, and one to
    // an entity of n characters counts n + 1.
    const auto withTail = [&](std::size_t n) {
        return entities.substr(0, entities.size() - 2) + "<!ENTITY t '" + std::string(n, 'y') + "'>]><r>" +
               Repeat("&e1;", 99) + "&t;</r>";
    };
    EXPECT_EQ(XmlDocument::Parse(withTail(90'000)).DocumentElement().InnerText().size(), 9'990'000u);
    EXPECT_EQ(RefusalOf(withTail(90'001)),
              "Entity expansion refused: the document's entities expand to more than 10,000,000 characters.");
}

TEST(Xml, EntityBombsAreRefusedSayingWhatWasRefused) {
    struct Case {
        const char* what;
        std::string doc;
        const char* refusal;
    };
    const std::string laughs = Entities(10, 10, "lol");
    const Case cases[] = {
        {"in text", laughs + "<r>&e10;</r>", "Entity expansion refused"},
        {"in an attribute", laughs + "<r a='&e10;'/>", "Entity expansion refused"},
        {"in an attribute default", laughs.substr(0, laughs.size() - 2) + "<!ATTLIST r a CDATA '&e10;'>]><r/>",
         "Entity expansion refused"},
        {"of empty entities", Entities(10, 10, "") + "<r>&e10;</r>", "Entity expansion refused"},
        {"through a loop", "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>", "refers back to itself."},
    };
    for (const auto& c : cases) {
        const std::string refusal = RefusalOf(c.doc);
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
    }
}

TEST(Xml, ElementsNestAtMostTwoHundredFiftySixLevels) {
    EXPECT_NO_THROW(XmlDocument::Parse(Repeat("<a>", 256) + Repeat("</a>", 256)));
    EXPECT_EQ(RefusalOf(Repeat("<a>", 257) + Repeat("</a>", 257)), "Elements nest deeper than 256 levels.");
    // Elements that entities bring in count as well.
    EXPECT_EQ(RefusalOf("<!DOCTYPE r [<!ENTITY deep '" + Repeat("<a>", 200) + Repeat("</a>", 200) + "'>]>" +
                        Repeat("<a>", 100) + "&deep;" + Repeat("</a>", 100)),
              "Elements nest deeper than 256 levels.");
}

}  // namespace
}  // namespace liftoff::host
