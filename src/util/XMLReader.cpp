#include "util/XMLReader.h"

#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/core/Parse.h"
#include "host/runtime/Application.h"
#include "host/xml/Xml.h"
#include "util/FileIo.h"

namespace liftoff {

void XMLReader::ReadStudent() {
    const std::string text = detail::ReadAllText(host::Application::DataPath() + "/Config/a.xml");
    const host::XmlDocument doc = host::XmlDocument::Parse(text);
    const host::XmlElement* root = doc.SelectRoot("root");
    if (root == nullptr) throw host::NullReferenceException();

    std::vector<Student> students;
    for (const host::XmlElement* e : root->ChildElements("student")) {
        Student s;
        s.name = e->GetAttribute("name");
        s.age = host::ParseInt32(e->GetAttribute("age"));
        s.gender = e->InnerText();
        students.push_back(std::move(s));
    }
    for (const Student& s : students)
        host::Log::Info(s.name.value_or("") + " " + std::to_string(s.age) + " " + s.gender.value_or(""));
}

}  // namespace liftoff
