#include "host/xml/Xml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <unordered_map>

#include "host/core/Text.h"

namespace liftoff::host {

namespace {

constexpr std::size_t kEntityBudget = 10'000'000;  // characters (UTF-16 units) produced by entity expansion
constexpr int kEntityDepth = 32;
constexpr int kElementDepth = 256;

constexpr const char* kEntityBudgetText = "10,000,000";

// Refuses every external resource the parser might ask for (DTDs, external entities).
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void InstallLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&RefuseExternal);
    });
}

std::string Str(const xmlChar* s) {
    return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s));
}

bool IsWhiteOnly(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Holds libxml2 to our limits instead of its own heuristics, which refuse small documents with a few
// nested entities. The parser runs with its fixed limits relaxed; in exchange this guard, reached through
// the context's _private (libxml2 hands it on to the contexts it makes for entity contents), refuses an
// entity whose one reference alone would pass the budget, bounds the parser's own entity work and the
// element depth, and records the first refusal.
struct ParseGuard {
    std::size_t workLeft = 0;  // characters the parser may still copy out of entities
    int depth = 0;
    std::string refusal;
    std::unordered_map<const void*, std::size_t> expansion;  // per entity; kInProgress while measured
    std::vector<const void*> provisional;  // measured with a reference not declared (yet): forgotten after
                                           // the lookup, since a later declaration changes them
};

constexpr std::size_t kInProgress = static_cast<std::size_t>(-1);
constexpr std::size_t kPastBudget = kEntityBudget + 1;

ParseGuard& GuardOf(void* ctx) { return *static_cast<ParseGuard*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void Refuse(void* ctx, std::string why) {
    ParseGuard& guard = GuardOf(ctx);
    if (guard.refusal.empty()) guard.refusal = std::move(why);
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

std::size_t AddCapped(std::size_t a, std::size_t b) { return b >= kPastBudget - a ? kPastBudget : a + b; }

std::size_t ExpansionOf(void* ctx, xmlEntityPtr ent, int depth);

// The characters a replacement text expands to, as the budget counts them (markup included).
std::size_t ExpansionOfText(void* ctx, std::string_view s, int depth) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < s.size() && total < kPastBudget;) {
        if (s[i] != '&') {
            const std::size_t run = std::min(s.find('&', i), s.size());
            total = AddCapped(total, text::Utf16Length(s.substr(i, run - i)));
            i = run;
            continue;
        }
        const std::size_t end = s.find(';', i);
        if (end == std::string_view::npos) break;  // malformed: the parser reports it
        std::size_t n = 1;                         // a character reference
        if (s[i + 1] != '#') {
            const std::string name(s.substr(i + 1, end - i - 1));
            xmlEntityPtr inner = xmlSAX2GetEntity(ctx, reinterpret_cast<const xmlChar*>(name.c_str()));
            if (inner == nullptr) GuardOf(ctx).provisional.push_back(nullptr);
            n = AddCapped(1, inner != nullptr ? ExpansionOf(ctx, inner, depth + 1) : 0);
        }
        total = AddCapped(total, n);
        i = end + 1;
    }
    return total;
}

// What one reference to `ent` expands to, each nested reference counting one more; kPastBudget for more
// than the budget, for a loop and for nesting too deep (the last two record why).
std::size_t ExpansionOf(void* ctx, xmlEntityPtr ent, int depth) {
    if (ent->etype != XML_INTERNAL_GENERAL_ENTITY) return 1;
    ParseGuard& guard = GuardOf(ctx);
    const auto [it, fresh] = guard.expansion.try_emplace(ent, kInProgress);
    if (!fresh && it->second != kInProgress) return it->second;
    if (!fresh || depth >= kEntityDepth) {
        if (guard.refusal.empty())
            guard.refusal = !fresh ? "Entity '" + text::Sanitize(Str(ent->name)) + "' refers back to itself."
                                   : std::string("Entity expansion nests too deeply.");
        return kPastBudget;
    }
    const char* content = reinterpret_cast<const char*>(ent->content);
    const std::size_t marks = guard.provisional.size();
    const std::size_t size = ExpansionOfText(ctx, content == nullptr ? "" : content, depth);
    guard.expansion[ent] = size;
    if (guard.provisional.size() > marks) guard.provisional.push_back(ent);
    return size;
}

// Every expansion the parser makes itself (checking an attribute value, parsing an entity's content)
// looks the entity up here first, so charging each lookup its own text bounds that work.
xmlEntityPtr GuardedGetEntity(void* ctx, const xmlChar* name) {
    ParseGuard& guard = GuardOf(ctx);
    if (!guard.refusal.empty()) return nullptr;
    xmlEntityPtr ent = xmlSAX2GetEntity(ctx, name);
    if (ent == nullptr || ent->etype != XML_INTERNAL_GENERAL_ENTITY) return ent;
    const auto shown = [name] { return "'" + text::Sanitize(Str(name)) + "'"; };
    const std::size_t expansion = ExpansionOf(ctx, ent, 0);
    for (const void* measured : guard.provisional) guard.expansion.erase(measured);
    guard.provisional.clear();
    if (expansion > kEntityBudget) {
        Refuse(ctx, guard.refusal.empty() ? "Entity expansion refused: one reference to " + shown() +
                                                " expands to more than " + kEntityBudgetText + " characters."
                                          : guard.refusal);
        return nullptr;
    }
    const char* content = reinterpret_cast<const char*>(ent->content);
    const std::size_t cost = 1 + text::Utf16Length(content == nullptr ? "" : content);
    if (cost > guard.workLeft) {
        Refuse(ctx, "Entity expansion refused: the references to " + shown() + " expand to more than " +
                        kEntityBudgetText + " characters.");
        return nullptr;
    }
    guard.workLeft -= cost;
    return ent;
}

void GuardedStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                         int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                         const xmlChar** attributes) {
    if (++GuardOf(ctx).depth > kElementDepth)
        Refuse(ctx, "Elements nest deeper than " + std::to_string(kElementDepth) + " levels.");
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted, attributes);
}

void GuardedEndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    --GuardOf(ctx).depth;
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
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
            if (a->ns != nullptr && a->ns->prefix != nullptr) name.insert(0, ":").insert(0, Str(a->ns->prefix));
            std::string value;
            AppendText(reinterpret_cast<xmlNodePtr>(a->children), value, 0);
            element->attributes_.emplace_back(std::move(name), std::move(value));
        }

        const bool keepWhite = xmlNodeGetSpacePreserve(node) == 1 || (preserve && xmlNodeGetSpacePreserve(node) != 0);
        AddChildren(*element, node->children, keepWhite, 0);
        return element;
    }

private:
    // Charges characters of expanded text (each expanded reference counts one more) to the budget.
    void Spend(std::size_t n) {
        if (n > kEntityBudget - spent_)
            throw XmlException("Entity expansion refused: the document's entities expand to more than " +
                               std::string(kEntityBudgetText) + " characters.");
        spent_ += n;
    }
    void SpendText(const std::string& t) { Spend(text::Utf16Length(t)); }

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
                if (depth > 0) SpendText(t);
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
        Spend(1);
        if (ent->children != nullptr) {
            AppendText(ent->children, out, depth + 1);
        } else {
            const std::string t = Str(ent->content);
            if (t.find_first_of("<&") != std::string::npos)
                throw XmlException("Entity '" + Str(ent->name) + "' could not be expanded.");
            SpendText(t);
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
                    if (depth > 0) SpendText(t);
                    if (keepWhite || n->type == XML_CDATA_SECTION_NODE || !IsWhiteOnly(t)) AddText(e, std::move(t));
                    break;
                }
                case XML_ENTITY_REF_NODE: {
                    xmlEntityPtr ent = EntityOf(n);
                    if (depth >= kEntityDepth) throw XmlException("Entity expansion nests too deeply.");
                    if (ent->children != nullptr) {
                        Spend(1);
                        AddChildren(e, ent->children, keepWhite, depth + 1);
                    } else {
                        std::string t;
                        ExpandText(ent, t, depth);
                        if (keepWhite || !IsWhiteOnly(t)) AddText(e, std::move(t));
                    }
                    break;
                }
                default: break;  // comments, processing instructions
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
    // No entity substitution, no DTD loading, no network; errors are reported through the exception. The
    // parser's fixed limits are relaxed (its entity heuristics refuse harmless documents); the guard holds
    // its entity work to the document's size and twice the budget, and the depth to our limit.
    ParseGuard guard;
    guard.workLeft = text.size() + 2 * kEntityBudget;
    ctxt->_private = &guard;
    ctxt->sax->getEntity = &GuardedGetEntity;
    ctxt->sax->startElementNs = &GuardedStartElement;
    ctxt->sax->endElementNs = &GuardedEndElement;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    if (!guard.refusal.empty()) throw XmlException(guard.refusal);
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
