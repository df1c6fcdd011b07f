#include "host/xml/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>

#include "host/core/Text.h"

namespace liftoff::host {

namespace {

constexpr std::size_t kEntityBudget = 10'000'000;  // characters produced by entity expansion
constexpr int kEntityDepth = 32;

// Refuses every external resource the parser might ask for (DTDs, external entities).
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void InstallLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&RefuseExternal);
    });
}

std::string Str(const xmlChar* s) { return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s)); }

bool IsWhiteOnly(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

struct CtxtDeleter {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
struct DocDeleter {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

}  // namespace

// Converts libxml2's tree into the owned one.
class XmlParser {
public:
    std::shared_ptr<const XmlElement> Convert(xmlNodePtr node, bool preserve) {
        auto element = std::make_shared<XmlElement>();
        element->localName_ = Str(node->name);
        if (node->ns != nullptr) {
            element->namespaceUri_ = Str(node->ns->href);
            if (node->ns->prefix != nullptr) element->name_ = Str(node->ns->prefix) + ":" + element->localName_;
        }
        if (element->name_.empty()) element->name_ = element->localName_;

        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
            std::string name = ns->prefix != nullptr ? "xmlns:" + Str(ns->prefix) : std::string("xmlns");
            element->attributes_.emplace_back(std::move(name), Str(ns->href));
        }
        for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) {
            std::string name = Str(a->name);
            if (a->ns != nullptr && a->ns->prefix != nullptr) name = Str(a->ns->prefix) + ":" + name;
            std::string value;
            AppendText(reinterpret_cast<xmlNodePtr>(a->children), value, 0);
            element->attributes_.emplace_back(std::move(name), std::move(value));
        }

        const bool keepWhite = xmlNodeGetSpacePreserve(node) == 1 || (preserve && xmlNodeGetSpacePreserve(node) != 0);
        AddChildren(*element, node->children, keepWhite, 0);
        return element;
    }

private:
    void Spend(std::size_t n) {
        if (n > kEntityBudget - spent_) throw XmlException("Entity expansion exceeds the limit.");
        spent_ += n;
    }

    static xmlEntityPtr EntityOf(xmlNodePtr ref) {
        auto* ent = reinterpret_cast<xmlEntityPtr>(ref->children);
        if (ent == nullptr || ent->type != XML_ENTITY_DECL) ent = xmlGetDocEntity(ref->doc, ref->name);
        if (ent == nullptr) throw XmlException("Reference to undeclared entity '" + Str(ref->name) + "'.");
        if (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY)
            throw XmlException("External entities are not resolved ('" + Str(ref->name) + "').");
        return ent;
    }

    // Character data of a node list, entities expanded (attribute values and text runs).
    void AppendText(xmlNodePtr list, std::string& out, int depth) {
        for (xmlNodePtr n = list; n != nullptr; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                const std::string t = Str(n->content);
                if (depth > 0) Spend(t.size());
                out += t;
            } else if (n->type == XML_ENTITY_REF_NODE) {
                ExpandText(EntityOf(n), out, depth);
            } else if (n->type == XML_ELEMENT_NODE) {
                AppendText(n->children, out, depth);
            }
        }
    }

    void ExpandText(xmlEntityPtr ent, std::string& out, int depth) {
        if (depth >= kEntityDepth) throw XmlException("Entity expansion nests too deeply.");
        if (ent->children != nullptr) {
            AppendText(ent->children, out, depth + 1);
        } else {
            const std::string t = Str(ent->content);
            if (t.find_first_of("<&") != std::string::npos)
                throw XmlException("Entity '" + Str(ent->name) + "' could not be expanded.");
            Spend(t.size());
            out += t;
        }
    }

    void AddText(XmlElement& e, std::string text) {
        if (!e.children_.empty() && !e.children_.back().element_) {
            e.children_.back().text_ += text;
        } else {
            XmlNode node;
            node.text_ = std::move(text);
            e.children_.push_back(std::move(node));
        }
    }

    void AddChildren(XmlElement& e, xmlNodePtr list, bool keepWhite, int depth) {
        for (xmlNodePtr n = list; n != nullptr; n = n->next) {
            switch (n->type) {
                case XML_ELEMENT_NODE: {
                    if (depth > 0) Spend(1);
                    XmlNode node;
                    node.element_ = Convert(n, keepWhite);
                    e.children_.push_back(std::move(node));
                    break;
                }
                case XML_TEXT_NODE:
                case XML_CDATA_SECTION_NODE: {
                    std::string t = Str(n->content);
                    if (depth > 0) Spend(t.size());
                    if (keepWhite || n->type == XML_CDATA_SECTION_NODE || !IsWhiteOnly(t)) AddText(e, std::move(t));
                    break;
                }
                case XML_ENTITY_REF_NODE: {
                    xmlEntityPtr ent = EntityOf(n);
                    if (depth >= kEntityDepth) throw XmlException("Entity expansion nests too deeply.");
                    if (ent->children != nullptr) {
                        AddChildren(e, ent->children, keepWhite, depth + 1);
                    } else {
                        std::string t;
                        ExpandText(ent, t, depth);
                        if (keepWhite || !IsWhiteOnly(t)) AddText(e, std::move(t));
                    }
                    break;
                }
                default:
                    break;  // comments, processing instructions
            }
        }
    }

    std::size_t spent_ = 0;
};

std::string XmlElement::GetAttribute(std::string_view name) const {
    for (const auto& [n, v] : attributes_)
        if (n == name) return v;
    return {};
}

bool XmlElement::HasAttribute(std::string_view name) const {
    for (const auto& a : attributes_)
        if (a.first == name) return true;
    return false;
}

std::vector<const XmlElement*> XmlElement::ChildElements(std::string_view name) const {
    std::vector<const XmlElement*> out;
    for (const auto& c : children_) {
        const XmlElement* e = c.Element();
        if (e != nullptr && (name.empty() || (e->name_ == name && e->namespaceUri_.empty()))) out.push_back(e);
    }
    return out;
}

namespace {
void JoinText(const XmlElement& e, std::string& out) {
    for (const auto& c : e.Children()) {
        if (c.Element() != nullptr) JoinText(*c.Element(), out);
        else out += c.Text();
    }
}
}  // namespace

std::string XmlElement::InnerText() const {
    std::string out;
    JoinText(*this, out);
    return out;
}

XmlDocument XmlDocument::Parse(std::string_view text) {
    InstallLoader();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw XmlException("Document too large.");
    std::unique_ptr<xmlParserCtxt, CtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw XmlException("Out of memory.");
    // No entity substitution, no DTD loading, no network; errors are reported through the exception.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    if (!doc || !ctxt->wellFormed) {
        const xmlError* err = xmlCtxtGetLastError(ctxt.get());
        std::string message = err != nullptr && err->message != nullptr ? err->message : "Malformed XML document.";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        const int line = err != nullptr ? err->line : 0;
        if (line > 0) message += " (line " + std::to_string(line) + ")";
        throw XmlException(text::Sanitize(message) + ".", line);
    }
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) throw XmlException("Root element is missing.");
    XmlParser parser;
    XmlDocument result;
    result.root_ = parser.Convert(root, false);
    return result;
}

const XmlElement* XmlDocument::SelectRoot(std::string_view name) const {
    if (root_ && root_->Name() == name && root_->NamespaceUri().empty()) return root_.get();
    return nullptr;
}

}  // namespace liftoff::host
