#include "util/XMLReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/runtime/Application.h"
#include "host/xml/Xml.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

class XMLReaderTest : public ::testing::Test {
protected:
    void SetUp() override { host::Application::SetDataPath(folder.Path()); }
    void TearDown() override { host::Application::ResetForTests(); }
    void Sample(const std::string& xml) { folder.Write("Config/a.xml", xml); }
    std::vector<std::string> Read() {
        testing::LogCapture log;
        XMLReader::ReadStudent();
        return log.Messages(host::LogType::Log);
    }
    testing::TempFolder folder;
};

TEST_F(XMLReaderTest, LogsEveryDirectStudentOfTheRoot) {
    Sample(R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <student name="张三" age="18">男</student>
  <student age=" 20 "><b>fe</b>ma<![CDATA[le]]></student>
  <group><student name="nested" age="1">x</student></group>
  <!-- a comment -->
  <student name="Bo" age="-3"></student>
</root>)");
    EXPECT_EQ(Read(), (std::vector<std::string>{"张三 18 男", " 20 female", "Bo -3 "}));
}

TEST_F(XMLReaderTest, NestedInternalEntitiesExpandInNamesAndTexts) {
    Sample(
        "<!DOCTYPE root [<!ENTITY a 'xxx'><!ENTITY b '&a;&a;&a;'><!ENTITY c '&b;&b;&b;'>"
        "<!ENTITY d '&c;&c;&c;'>]><root><student name='&b;' age='7'>&d;</student></root>");
    EXPECT_EQ(Read(), (std::vector<std::string>{std::string(9, 'x') + " 7 " + std::string(81, 'x')}));
}

TEST_F(XMLReaderTest, ErrorsEndTheReadBeforeAnythingIsLogged) {
    struct Case {
        const char* xml;
        const char* kind;
    };
    const Case cases[] = {
        {"<root><student name='a' age='1'>m</student><student name='b'>f</student></root>", "FormatException"},
        {"<root><student name='a' age='x'>m</student></root>", "FormatException"},
        {"<root><student name='a' age='99999999999'>m</student></root>", "OverflowException"},
        {"<other><student name='a' age='1'/></other>", "NullReferenceException"},
        {"<root><student>", "XmlException"},
        {"not xml", "XmlException"},
    };
    for (const auto& c : cases) {
        Sample(c.xml);
        testing::LogCapture log;
        try {
            XMLReader::ReadStudent();
            ADD_FAILURE() << c.xml;
        } catch (const host::Exception& e) {
            EXPECT_STREQ(e.KindName(), c.kind) << c.xml;
        }
        EXPECT_TRUE(log.Lines().empty()) << c.xml;
    }
}

TEST_F(XMLReaderTest, MissingFileRaisesTheFileSystemError) {
    EXPECT_THROW(XMLReader::ReadStudent(), host::IOException);
}

TEST_F(XMLReaderTest, ExternalEntitiesAreNeverRead) {
    folder.Write("secret.txt", "SECRET");
    Sample("<?xml version='1.0'?><!DOCTYPE root [<!ENTITY x SYSTEM 'file://" + folder.Path() +
           "/secret.txt'>]><root><student name='a' age='1'>&x;</student></root>");
    testing::LogCapture log;
    EXPECT_THROW(XMLReader::ReadStudent(), host::XmlException);
    for (const auto& l : log.All()) EXPECT_EQ(l.find("SECRET"), std::string::npos);
}

}  // namespace
}  // namespace liftoff
