#include "host/xml/Xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    const auto dir = std::filesystem::temp_directory_path() / "liftoff-xml-test";
    std::filesystem::create_directories(dir);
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
    std::filesystem::remove_all(dir);
}

TEST(Xml, EntityExpansionBombIsRefused) {
    std::string doc = "<!DOCTYPE r [<!ENTITY a0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
    for (int i = 1; i <= 10; ++i) {
        doc += "<!ENTITY a" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k) doc += "&a" + std::to_string(i - 1) + ";";
        doc += "'>";
    }
    doc += "]><r>&a10;</r>";
    EXPECT_THROW(XmlDocument::Parse(doc), XmlException);
}

}  // namespace
}  // namespace liftoff::host
