// A sample reader: loads the students of "<data folder>/Config/a.xml" and logs them.
#pragma once

#include "util/Student.h"

namespace liftoff {

/// Reads the sample XML file; instances hold no state.
class XMLReader {
public:
    XMLReader() = default;

    /// Reads "<data folder>/Config/a.xml": the "student" elements directly below the root element
    /// "root", each with the attributes "name" (empty when missing) and "age" (a 32-bit integer) and
    /// the gender as its text; then logs "<name> <age> <gender>" per student at information level.
    /// Errors end it before anything is logged: a missing file (host::FileNotFoundException or
    /// host::DirectoryNotFoundException), malformed XML (host::XmlException), a root that is not
    /// "root" (host::NullReferenceException), a missing or malformed "age" (host::FormatException or
    /// host::OverflowException).
    static void ReadStudent();
};

}  // namespace liftoff
