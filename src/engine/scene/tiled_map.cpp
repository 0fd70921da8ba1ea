/*
 * Turns Tiled maps into the content tree that scenes are built from, turns such a tree back into a
 * map, and compares two trees. Reading gathers the map's objects into a flat list, describes them
 * in map order so that a parent's frame is ready before its children need it, and then joins
 * children to parents from the end of the list. Writing first gives every object a world position
 * and an id, because the map's origin depends on the extremes of them all, and then emits the
 * JSON. Both directions share Frame and decimal, and what one writes follows the rules by which
 * the other reads.
 */
#include "engine/scene/tiled_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "engine/content/catalog.h"
#include "engine/content/json_text.h"
#include "engine/content/value.h"
#include "engine/scene/registry.h"

namespace eng {

namespace {

// Pixels of the map per unit of the scene. A written map also takes it as its tile width and
// height, so one grid cell is one unit.
constexpr double kPx = kTiledPixelsPerUnit;
constexpr double kPi = 3.14159265358979323846;
// Positions come back from pixels through sums and rotations: the shortest decimal within this
// of the sum is the number the layout was written with (layouts use a few decimals at most).
constexpr double kRoundTrip = 1e-7;

// The shortest plain decimal within `tolerance` of `v` ("2.9", "-40", "0.125").
std::string decimal(double v, double tolerance = kRoundTrip) {
    char buf[64];
    // Stops at the first text that is close enough: 2.90000001 gives "3", which is 0.1 off, and
    // then "2.9", which is within 1e-7. When no text is close enough, as can happen with a
    // tolerance of 0, the one with 12 places stands.
    for (int places = 0; places <= 12; ++places) {
        std::snprintf(buf, sizeof buf, "%.*f", places, v);
        if (std::fabs(std::strtod(buf, nullptr) - v) <= tolerance) break;
    }
    std::string s = buf;
    // A tiny negative value prints as "-0" or "-0.000000000000". Both become "0", because describe
    // compares the text with "0" to decide whether an object needs a position at all.
    if (s == "-0") s = "0";
    if (s.rfind("-0.", 0) == 0 && std::strtod(buf, nullptr) == 0) s = "0";
    return s;
}

// --- Building content values ------------------------------------------------------------------

struct Origin {
    // Shared, since the many values made from one object carry the same text. For an object of a
    // map it names the layer and the object as well as the path.
    std::shared_ptr<const std::string> file;
    int line = 0;
};

ContentValue scalar(std::string text, const Origin& at) {
    ContentValue v = ContentValue::makeScalar(std::move(text), at.line);
    v.file = at.file;
    return v;
}

ContentValue listOf(std::vector<ContentValue> items, const Origin& at) {
    ContentValue v;
    v.kind = ContentValue::Kind::List;
    v.items = std::move(items);
    v.file = at.file;
    v.line = at.line;
    return v;
}

ContentValue emptyMap(const Origin& at) {
    ContentValue v;
    v.kind = ContentValue::Kind::Map;
    v.file = at.file;
    v.line = at.line;
    return v;
}

// Stamps the whole tree and not just its top, since a later message may name the place of a nested
// value.
void relabel(ContentValue& v, const Origin& at) {
    v.file = at.file;
    v.line = at.line;
    for (auto& i : v.items) relabel(i, at);
    for (auto& [k, e] : v.entries) relabel(e, at);
}

// The pointer leads into the map's own entries, so adding an entry may leave it dangling. Callers
// that put a missing key look it up again afterwards.
ContentValue* entry(ContentValue& map, const std::string& key) {
    for (auto& [k, v] : map.entries)
        if (k == key) return &v;
    return nullptr;
}

// Replacing in place keeps a key unique and in the position where it first stood, so of two
// properties that set the same field the later one wins.
void put(ContentValue& map, const std::string& key, ContentValue value) {
    if (ContentValue* old = entry(map, key)) {
        *old = std::move(value);
        return;
    }
    map.entries.emplace_back(key, std::move(value));
}

// A missing value and one that is no number both give the fallback without a message, so an object
// without "x" lies at pixel 0.
double number(const ContentValue* v, double fallback = 0) {
    if (!v) return fallback;
    auto n = v->asNumber();
    return n ? *n : fallback;
}

// A missing value, a list and a map all read as empty text; callers that must tell these apart
// have to look at the value itself.
std::string text(const ContentValue* v) {
    return v && v->isScalar() ? v->scalar : std::string();
}

// A point rotated clockwise on Tiled's screen (y down) by `degrees`.
void turn(double degrees, double& x, double& y) {
    // With y pointing down, a turn by 90 takes (1, 0) to (0, 1), from right to down. Both results
    // are computed before x and y are overwritten, as each needs both old values.
    double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
    double nx = x * c - y * s, ny = x * s + y * c;
    x = nx;
    y = ny;
}

// Where a parent puts its children: the world point of a point of its own (y up, in units),
// through its position, rotation (counter-clockwise) and scale, and its parents'.
struct Frame {
    // (a, b) is where one step along the own x axis goes, (c, d) one step along y, and (tx, ty) is
    // the origin. The defaults change nothing, which is the frame that roots are placed in.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    std::pair<double, double> apply(double x, double y) const {
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
    // The inverse of apply: it finds the position to write in a child's description so that the
    // child lands on a given world point.
    std::pair<double, double> local(double wx, double wy) const {
        double det = a * d - b * c, x = wx - tx, y = wy - ty;
        // A scale of 0 leaves no inverse. The plain offset from the frame's origin is returned
        // then, which avoids a division by zero.
        if (det == 0) return {x, y};
        return {(d * x - c * y) / det, (a * y - b * x) / det};
    }
    // A child's point is scaled first, then rotated, then moved. Under the default frame, a child
    // at (2, 3) turned by 90 with scale 2 gets a = 0, b = 2, c = -2, d = 0, so its own point (1,
    // 0) lands on (2, 5).
    Frame child(double x, double y, double degrees, double sx, double sy) const {
        double r = degrees * kPi / 180, cs = std::cos(r), sn = std::sin(r);
        Frame f;
        std::tie(f.tx, f.ty) = apply(x, y);
        // This frame's linear part, times the rotation, times the scale.
        f.a = (a * cs + c * sn) * sx;
        f.b = (b * cs + d * sn) * sx;
        f.c = (a * -sn + c * cs) * sy;
        f.d = (b * -sn + d * cs) * sy;
        return f;
    }
};

// An object's own rotation (degrees about z) and scale, as its description gives them.
double rotationOf(const ContentValue& o) {
    const ContentValue* r = o.get("rotation");
    // A list must have three items, the last being the turn about z; a list of another length
    // counts as no rotation.
    if (r && r->isList()) return r->items.size() == 3 ? number(&r->items[2]) : 0;
    return number(r);
}
// A list gives x and y, and further items are ignored. A single number scales both axes alike, and
// a missing scale is 1, so that children keep their size.
std::pair<double, double> scaleOf(const ContentValue& o) {
    const ContentValue* s = o.get("scale");
    if (s && s->isList() && s->items.size() >= 2)
        return {number(&s->items[0], 1), number(&s->items[1], 1)};
    double k = number(s, 1);
    return {k, k};
}

// A content path ("art/stage/x.svg") as seen from the folder of `relative` ("scenes/a.tmj"),
// and back.
std::string fromMap(const std::string& relative, const std::string& path) {
    // One step up for each folder in the map's path: "scenes/a.tmj" has one slash, so
    // "art/stage/x.svg" becomes "../art/stage/x.svg".
    std::string up;
    for (char c : relative)
        if (c == '/') up += "../";
    return up + path;
}

std::optional<std::string> toContent(const std::string& relative, const std::string& image) {
    // Joined to the map's folder and then normalized: "scenes" and "../art/stage/x.svg" give
    // "art/stage/x.svg". No file is touched, so the result need not exist.
    std::filesystem::path p = std::filesystem::path(relative).parent_path() / image;
    std::string s = p.lexically_normal().generic_string();
    // A path that climbs out of the content, or an absolute one, has no content path. picturePath
    // goes on to its other ways of finding the picture then.
    if (s.empty() || s.rfind("..", 0) == 0 || s[0] == '/') return std::nullopt;
    return s;
}

// --- Reading a map ----------------------------------------------------------------------------

struct MapObject {
    // Points into the parsed map, which therefore has to stay alive and unchanged until the reader
    // is done.
    const ContentValue* json = nullptr;
    int id = 0;
    std::string layer;
    bool layerHead = false;  // first object of a layer of its own name
    int layerHeadId = 0;     // the head of its layer, 0 when none
    Origin at;               // "file: layer "L", object N "Name"", and its line
    // Set by describe. Children read it from there, so it has to be final before the next object
    // is described.
    Frame frame;             // where its children go
    ContentValue description;
    // The id of the parent in the map, 0 for a root. describe settles it from the layer's head or
    // a "parent" property.
    int parent = 0;
};

// Good for one map: the collected objects and pictures are not cleared between reads. The error
// list handed in has to start empty, because read gives up at any error it finds in it. The paths
// are kept by reference and must outlive the reader.
class MapReader {
  public:
    MapReader(ContentLibrary& content, const std::string& relative, const std::string& path,
              std::vector<std::string>& errors)
        : content_(content), relative_(relative), path_(path), errors_(errors) {}

    // The scene is assigned at the very end, so a failed read leaves the caller's value as it was.
    bool read(const ContentValue& map, ContentValue& scene) {
        if (!map.isMap()) return fail(whereMap(map), "not a Tiled map (a JSON object)");
        // A file that lacks the "map" type still passes when it has layers, and one with the type
        // passes without layers and gives an empty scene.
        if (text(map.get("type")) != "map" && map.get("layers") == nullptr)
            return fail(whereMap(map), "not a Tiled map (no \"layers\")");
        // Where pixel (0, 0) of the map lies in the scene, in units. It is read before the
        // objects, as every pixel position is converted through it; a missing property counts as
        // 0.
        originX_ = property(map, "originX").value_or(0);
        originY_ = property(map, "originY").value_or(0);
        // Comes before the objects are described, because a tile object finds its picture through
        // the gids gathered here.
        if (!readTilesets(map)) return false;
        if (const ContentValue* layers = map.get("layers")) collect(*layers);
        // A phase reports what it can find in one run, but the next starts only without errors,
        // since it relies on the ids and pictures checked before it.
        if (!errors_.empty()) return false;
        // The object list no longer grows from here on, so references to its elements stay valid
        // while describe works.
        for (auto& o : objects_) describe(o);
        if (!errors_.empty()) return false;
        // Children join their parents from the last object back, then the roots in map order.
        std::vector<ContentValue> roots;
        // A parent stands before its children in the list, so going backwards an object has all
        // its own children when it is moved into its parent. With 1, 2 (parent 1), 3 (parent 2)
        // and 4 (parent 1), first 4 joins 1, then 3 joins 2, then 2 with its 3 joins 1.
        for (size_t i = objects_.size(); i-- > 0;) {
            MapObject& o = objects_[i];
            if (!o.parent) continue;
            // The lookup cannot fail: describe has reported any parent that is not in the map, and
            // errors ended the read above.
            MapObject& p = objects_[index_.at(o.parent)];
            ContentValue* children = entry(p.description, "children");
            if (!children) {
                put(p.description, "children", listOf({}, p.at));
                children = entry(p.description, "children");
            }
            // Inserting at the front undoes the backward walk, so siblings end up in map order.
            children->items.insert(children->items.begin(), std::move(o.description));
        }
        for (auto& o : objects_)
            if (!o.parent) roots.push_back(std::move(o.description));
        // Needs the finished roots, since it looks for the one named "Stage" and puts an object
        // under it.
        if (!stageData(map, roots)) return false;
        scene = emptyMap({file_, 1});
        put(scene, "objects", listOf(std::move(roots), {file_, 1}));
        return true;
    }

  private:
    ContentLibrary& content_;
    const std::string& relative_;
    const std::string& path_;
    std::vector<std::string>& errors_;
    // Built from path_, so it has to stay declared below it: members are initialized in the order
    // of their declaration.
    std::shared_ptr<const std::string> file_ = std::make_shared<const std::string>(path_);
    double originX_ = 0, originY_ = 0;
    std::map<long long, std::string> pictures_;  // gid -> content path
    // In map order, which both the frames and the joining of children depend on.
    std::vector<MapObject> objects_;
    // Object id to position in objects_. Positions are kept instead of pointers because the vector
    // moves its elements while it grows.
    std::map<int, size_t> index_;

    // The map's `StageData.field` properties: the stage's own data, the StageData object first
    // under the root named "Stage".
    bool stageData(const ContentValue& map, std::vector<ContentValue>& roots) {
        const ContentValue* props = map.get("properties");
        if (!props || !props->isList()) return true;
        // valueOf and fault work on an object, so the map's own properties are given one whose
        // place names them in messages.
        MapObject owner;
        owner.at = {std::make_shared<const std::string>(path_ + ": the map's properties"), 0};
        ContentValue fields = emptyMap(owner.at);
        const TypeInfo* info = Registry::instance().find("StageData");
        const std::string prefix = "StageData.";
        for (const auto& p : props->items) {
            Property prop{text(p.get("name")), text(p.get("type")), p.get("value")};
            // Other properties of the map, such as originX, are passed over without a message.
            if (prop.name.rfind(prefix, 0) != 0) continue;
            // valueOf stamps its result with this place, so each value carries the line of its own
            // property.
            owner.at.line = p.line;
            const std::string field = prop.name.substr(prefix.size());
            // When the registry knows no StageData type at all, each of its properties is reported
            // as unknown.
            const FieldInfo* fi = info ? info->field(field) : nullptr;
            if (!fi) {
                fault(owner, "unknown property '" + prop.name + "'");
                continue;
            }
            if (!fits(prop.type, fi->typeLabel)) {
                fault(owner, "property '" + prop.name + "' is a " + prop.type + ", it takes a " +
                                 fi->typeLabel);
                continue;
            }
            ContentValue v;
            if (valueOf(owner, prop, v)) put(fields, field, std::move(v));
        }
        if (!errors_.empty()) return false;
        // A map without such properties gets no StageData object, not an empty one.
        if (fields.entries.empty()) return true;
        ContentValue object = emptyMap(owner.at);
        // Name and components are the object's two entries, the exact form takeStageData
        // recognizes when the scene is written back.
        put(object, "name", scalar("StageData", owner.at));
        ContentValue one = emptyMap(owner.at);
        one.entries.emplace_back("StageData", std::move(fields));
        put(object, "components", listOf({std::move(one)}, owner.at));
        for (auto& r : roots)
            if (text(r.get("name")) == "Stage") {
                if (!entry(r, "children")) put(r, "children", listOf({}, owner.at));
                ContentValue* children = entry(r, "children");
                // The front place matters: the writer looks for StageData just in the first child
                // of "Stage" and would write it as an ordinary object from anywhere else.
                children->items.insert(children->items.begin(), std::move(object));
                return true;
            }
        // Without a root named "Stage" the object becomes the first root itself.
        roots.insert(roots.begin(), std::move(object));
        return true;
    }

    std::string whereMap(const ContentValue& v) const {
        return path_ + ":" + std::to_string(v.line);
    }
    // Returns false so that a caller can report and give up in one statement; readTilesets also
    // calls it without leaving, to go on looking.
    bool fail(const std::string& where, const std::string& message) {
        errors_.push_back(where + ": " + message);
        return false;
    }
    // The place already names the layer and the object, so no line number is added.
    void fault(const MapObject& o, const std::string& message) {
        errors_.push_back(*o.at.file + ": " + message);
    }

    // The first property of that name decides. A missing one and one whose value is no number both
    // give nothing, so the caller's default applies.
    std::optional<double> property(const ContentValue& owner, const std::string& name) {
        const ContentValue* props = owner.get("properties");
        if (!props || !props->isList()) return std::nullopt;
        for (const auto& p : props->items)
            if (text(p.get("name")) == name)
                return p.get("value") ? p.get("value")->asNumber() : std::nullopt;
        return std::nullopt;
    }

    bool readTilesets(const ContentValue& map) {
        const ContentValue* sets = map.get("tilesets");
        if (!sets || !sets->isList()) return true;
        for (const auto& set : sets->items) {
            // Ends the reading of tilesets at once, while a missing picture further down is noted
            // and the search goes on, so one run lists the missing pictures together.
            if (set.get("source"))
                return fail(whereMap(set), "tileset '" + text(set.get("source")) +
                                               "' is a file of its own; embed it in the map");
            // An object's gid is the first gid of the set plus the tile's id within it: with a
            // first gid of 1, tile 2 is gid 3.
            long long first = set.get("firstgid") ? set.get("firstgid")->asInt().value_or(1) : 1;
            const ContentValue* tiles = set.get("tiles");
            if (!tiles || !tiles->isList()) continue;
            for (const auto& tile : tiles->items) {
                std::string image = text(tile.get("image"));
                long long id = tile.get("id") ? tile.get("id")->asInt().value_or(-1) : -1;
                // A tile without a picture of its own, as in a set cut from one sheet, is left
                // out. An object that uses it is reported by describe.
                if (id < 0 || image.empty()) continue;
                auto path = picturePath(image);
                if (!path || !std::filesystem::exists(content_.resolve(*path)))
                    fail(whereMap(tile), "missing image '" + image + "' in tileset '" +
                                             text(set.get("name")) + "'");
                else
                    pictures_[first + id] = *path;
            }
        }
        return errors_.empty();
    }

    // A tileset's picture as a content path: seen from the map's place in the content, or, for
    // a map saved elsewhere, from the map's own folder into one of the content folders.
    std::optional<std::string> picturePath(const std::string& image) {
        // The existence check is part of the choice: a well-formed content path to no file still
        // leaves the other two ways to be tried.
        if (auto p = toContent(relative_, image);
            p && std::filesystem::exists(content_.resolve(*p)))
            return p;
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path file =
            fs::path(image).is_absolute() ? fs::path(image) : fs::path(path_).parent_path() / image;
        // With an error code the call returns an empty path where it would otherwise throw. An
        // empty path matches no folder below, so the search simply moves on.
        fs::path real = fs::weakly_canonical(file, ec);
        for (const std::string& folder : content_.folders()) {
            fs::path root = fs::weakly_canonical(folder, ec);
            // A relative path starting with ".." means that the picture lies outside this folder,
            // so the next one is tried.
            auto rel = real.lexically_relative(root).generic_string();
            if (!rel.empty() && rel.rfind("..", 0) != 0 && fs::exists(content_.resolve(rel)))
                return rel;
        }
        // A copy of a stage's map saved somewhere else still names the game's pictures as seen
        // from the stages' folder ("../art/stage/x.svg").
        std::string rest = image;
        while (rest.rfind("../", 0) == 0) rest.erase(0, 3);
        // Applies just to images that did start with "../": "../../art/x.svg" is looked up as
        // "art/x.svg".
        if (rest != image && fs::exists(content_.resolve(rest))) return rest;
        return std::nullopt;
    }

    // Flattens nested groups into one object list, depth first. The group names survive as a
    // prefix in messages: layer "props" in group "stage" is shown as "stage/props".
    void collect(const ContentValue& layers, const std::string& group = "") {
        if (!layers.isList()) return;
        for (const auto& layer : layers.items) {
            std::string name = text(layer.get("name"));
            std::string type = text(layer.get("type"));
            if (type == "group") {
                if (const ContentValue* inner = layer.get("layers"))
                    collect(*inner, group + name + "/");
                continue;
            }
            if (type != "objectgroup") continue;  // tile and image layers draw nothing here
            const ContentValue* objects = layer.get("objects");
            if (!objects || !objects->isList()) continue;
            // Stays 0 unless the layer's first object is its head, and then the layer's objects
            // are roots by default.
            int head = 0;
            for (size_t i = 0; i < objects->items.size(); ++i) {
                const ContentValue& json = objects->items[i];
                MapObject o;
                o.json = &json;
                o.id = static_cast<int>(json.get("id") ? json.get("id")->asInt().value_or(0) : 0);
                o.layer = group + name;
                std::string oname = text(json.get("name"));
                o.at = {std::make_shared<const std::string>(
                            path_ + ": layer \"" + o.layer + "\", object " + std::to_string(o.id) +
                            (oname.empty() ? std::string() : " \"" + oname + "\"")),
                        json.line};
                // Compared with the layer's own name, without the group prefix. Two empty names
                // match as well, which agrees with how the writer names a layer after an unnamed
                // object.
                if (i == 0 && oname == name) {
                    o.layerHead = true;
                    head = o.id;
                } else {
                    // In a layer "Tower" whose first object 5 is "Tower", objects 6 and 7 get 5
                    // here and go under it unless a "parent" property says otherwise.
                    o.layerHeadId = head;
                }
                // Parents are found by id, so an id has to be unique, and 0 cannot be one because
                // it stands for "no parent". A rejected object is not stored, but collecting goes
                // on to report others.
                if (o.id <= 0 || index_.count(o.id)) {
                    fault(o, "object id " + std::to_string(o.id) + " is missing or used twice");
                    continue;
                }
                // The size before the object is added is the position it will get, so this line
                // has to come before the push.
                index_[o.id] = objects_.size();
                objects_.push_back(std::move(o));
            }
        }
    }

    struct Property {
        std::string name, type;
        // Points into the parsed map and is null when the property has no value, which then reads
        // as empty text.
        const ContentValue* value = nullptr;
    };

    // The value of a property as content: its text, or a list or map written in YAML's flow
    // style ("[8, 38]", "{key: sign.a}").
    bool valueOf(const MapObject& o, const Property& p, ContentValue& out) {
        std::string t = text(p.value);
        // The first character decides: a string that begins with a bracket has to parse as a list
        // or map, and one that does not parse is an error, not plain text.
        if (p.type == "string" && !t.empty() && (t[0] == '[' || t[0] == '{')) {
            // Most are plain JSON ("[8, 38]"), read by the quick reader; YAML's flow style
            // ("{key: sign.a}") goes to the YAML one.
            std::string err;
            if (!parseJsonText(t, *o.at.file, out, err) &&
                !parseContentText(t, *o.at.file, out, err)) {
                fault(o, "property '" + p.name + "': '" + t + "' is not a list or map");
                return false;
            }
            // The values were parsed from the property's text, so they are given the object's
            // place in the map.
            relabel(out, o.at);
            return true;
        }
        // Numbers and flags stay text here; their type was compared with the field's by the caller
        // or is left to whoever reads the value.
        out = scalar(t, o.at);
        return true;
    }

    // Whether a property of Tiled's `type` may set a field of the registry's `label`.
    static bool fits(const std::string& type, const std::string& label) {
        // A float field takes whole numbers too, because addScalar writes a value such as 3 as an
        // int without knowing the field.
        if (label == "float") return type == "float" || type == "int";
        if (label == "int") return type == "int";
        if (label == "bool") return type == "bool";
        // A field of another kind takes any property type, since its value is handed on as text, a
        // list or a map.
        return true;
    }

    // The component of `templ`'s own root with a field `field`; empty when none has it.
    std::string templateComponent(const std::string& templ, const std::string& field) {
        // Lets a map say "speed" where the template's root has a component with that field. Just
        // the template's first object is searched, not its children, and the first component with
        // the field wins.
        const ContentLibrary::Entry* e = content_.templateEntry(templ);
        if (!e) return {};
        // Errors in the template's own file are not passed on from here; the field then simply
        // counts as not found.
        std::vector<std::string> ignored;
        const ContentValue* doc = content_.document(e->file, ignored);
        const ContentValue* objects = doc ? doc->get("objects") : nullptr;
        if (!objects || !objects->isList() || objects->items.empty()) return {};
        const ContentValue* comps = objects->items[0].get("components");
        if (!comps || !comps->isList()) return {};
        for (const auto& c : comps->items) {
            // A component is listed either as a map of its name to its fields or as a bare name.
            std::string name = c.isMap() && !c.entries.empty() ? c.entries[0].first : c.scalar;
            const TypeInfo* info = Registry::instance().find(name);
            if (info && info->field(field)) return name;
        }
        return {};
    }

    // The first fault ends the object, so it gives at most one message, and its description stays
    // empty. Later objects are still described to collect their faults, even if their parent
    // failed.
    void describe(MapObject& o) {
        const ContentValue& j = *o.json;
        ContentValue d = emptyMap(o.at);
        std::string type = text(j.get("type"));
        if (type.empty()) type = text(j.get("class"));  // Tiled 1.9 renamed it
        std::string owner = type.empty() ? std::string("a plain object") : type;
        if (!type.empty()) {
            if (!content_.hasTemplate(type)) return fault(o, "unknown type '" + type + "'");
            put(d, "template", scalar(type, o.at));
        }
        std::string name = text(j.get("name"));
        if (!name.empty()) put(d, "name", scalar(name, o.at));

        // Components as the properties and the shape give them, in the order first named.
        std::vector<std::pair<std::string, ContentValue>> comps;
        // The reference holds until another component is added, because the vector may move its
        // elements. Use it at once, as setField does.
        auto component = [&](const std::string& c) -> ContentValue& {
            for (auto& [n, v] : comps)
                if (n == c) return v;
            comps.emplace_back(c, emptyMap(o.at));
            return comps.back().second;
        };
        auto setField = [&](const std::string& c, const std::string& f, ContentValue v) {
            put(component(c), f, std::move(v));
        };

        std::vector<Property> props;
        if (const ContentValue* list = j.get("properties"); list && list->isList())
            for (const auto& p : list->items)
                props.push_back({text(p.get("name")), text(p.get("type")), p.get("value")});
        if (props.empty() && j.get("properties") && j.get("properties")->isMap())
            return fault(o, "properties written as an object (Tiled before 1.2); save it again");

        // The default that a "parent" property overrides: a layer's head is a root, and the others
        // go under the head, or are roots in a layer without one.
        o.parent = o.layerHead ? 0 : o.layerHeadId;
        std::optional<std::string> z;
        std::vector<std::string> order;
        for (const Property& p : props) {
            if (p.name == "parent") {
                // A 0, or a value that is no number, makes the object a root even in a layer with
                // a head.
                o.parent = static_cast<int>(number(p.value));
                continue;
            }
            if (p.name == "components") {
                std::string list = text(p.value), part;
                // The added comma closes the last name, and spaces are dropped, so "A, B" gives A
                // and B.
                for (char c : list + ",") {
                    if (c == ',') {
                        if (!part.empty()) order.push_back(part);
                        part.clear();
                    } else if (c != ' ') {
                        part += c;
                    }
                }
                continue;
            }
            if (p.name == "z") {
                // Kept aside until the position is known, of which it becomes the third item.
                z = text(p.value);
                continue;
            }
            ContentValue v;
            if (!valueOf(o, p, v)) return;
            if (p.name == "tag" || p.name == "active" || p.name == "scale" ||
                p.name == "rotation") {
                put(d, p.name, std::move(v));
                continue;
            }
            std::string comp, field;
            // A name takes one of three forms: "Component.field", a component's bare name, or a
            // field's bare name looked up in the template. A component's name wins over a field of
            // the same name.
            if (auto dot = p.name.find('.'); dot != std::string::npos) {
                comp = p.name.substr(0, dot);
                field = p.name.substr(dot + 1);
            } else if (Registry::instance().find(p.name)) {
                // Adds the component with no fields set. The property's value is not looked at;
                // the writer gives it as true.
                component(p.name);
                continue;
            } else {
                comp = type.empty() ? std::string() : templateComponent(type, p.name);
                field = p.name;
                if (comp.empty()) return fault(o, "unknown property '" + p.name + "' on " + owner);
            }
            const TypeInfo* info = Registry::instance().find(comp);
            if (!info)
                return fault(o, "unknown component '" + comp + "' in property '" + p.name + "'");
            const FieldInfo* fi = info->field(field);
            if (!fi) return fault(o, "unknown property '" + p.name + "' on " + owner);
            if (!fits(p.type, fi->typeLabel))
                return fault(o, "property '" + p.name + "' is a " +
                                    (p.type.empty() ? "string" : p.type) + ", " + comp + "." +
                                    field + " takes a " + fi->typeLabel);
            setField(comp, field, std::move(v));
        }

        // Where the object is: its shape's centre, or its point.
        double x = number(j.get("x")), y = number(j.get("y"));
        double w = number(j.get("width")), h = number(j.get("height"));
        double rot = number(j.get("rotation"));
        // Pixels grow downwards and units upwards, hence the minus: with originY 10, a point 2 *
        // kPx pixels down lies at 8.
        auto units = [&](double px, double py) {
            return std::pair{originX_ + px / kPx, originY_ - py / kPx};
        };
        auto pair = [&](double a, double b) {
            return listOf({scalar(decimal(a), o.at), scalar(decimal(b), o.at)}, o.at);
        };
        const ContentValue* polygon = j.get("polygon");
        const ContentValue* polyline = j.get("polyline");
        // Points stay relative to the object, as in the map; just their size and the direction of
        // y change.
        auto points = [&](const ContentValue& list, double baseX, double baseY) {
            std::vector<ContentValue> items;
            for (const auto& pt : list.items)
                items.push_back(
                    pair(baseX + number(pt.get("x")) / kPx, baseY - number(pt.get("y")) / kPx));
            return listOf(std::move(items), o.at);
        };
        // A point and a polygon are placed where the map puts them. Rectangles and tiles replace
        // this with their centre below.
        double cx = x, cy = y;
        bool placed = true;
        if (j.get("ellipse") || j.get("text")) {
            return fault(o,
                         "ellipses and texts mean nothing to the game; use a rectangle, a "
                         "polygon, a tile or a point");
        } else if (polygon) {
            if (!polygon->isList() || polygon->items.size() < 3)
                return fault(o, "a polygon needs at least 3 points, this one has " +
                                    std::to_string(polygon->isList() ? polygon->items.size() : 0));
            setField("PolygonCollider2D", "points", points(*polygon, 0, 0));
        } else if (polyline) {
            if (name != "BotRoute")
                return fault(o, "a polyline is only the bot's route, named 'BotRoute'");
            placed = false;  // its points are where the route runs, seen from its parent
        } else if (const ContentValue* gid = j.get("gid")) {
            // Keeps the low 29 bits. Tiled stores flips in the high bits of a gid, so a flipped
            // tile finds the same picture, and the flip itself is not carried over.
            long long g = gid->asInt().value_or(0) & 0x1FFFFFFF;
            auto pic = pictures_.find(g);
            if (pic == pictures_.end())
                return fault(o, "missing image: tile " + std::to_string(g) +
                                    " is in none of the map's tilesets");
            // Tiled anchors a tile object at its bottom left corner, so the centre is up and to
            // the right: a 40 by 20 tile at (100, 50) has its centre at (120, 40). The offset
            // turns with the object, since Tiled rotates about the anchor.
            double dx = w / 2, dy = -h / 2;
            turn(rot, dx, dy);
            cx = x + dx;
            cy = y + dy;
            setField("SpriteRenderer", "sprite", scalar(pic->second, o.at));
            setField("SpriteRenderer", "size", pair(w / kPx, h / kPx));
        } else if (!j.get("point") && (w > 0 || h > 0)) {
            // A rectangle is anchored at its top left corner, so the centre lies below it. At
            // (100, 50), 40 by 20 and turned by 90, the offset (20, 10) becomes (-10, 20) and the
            // centre (90, 70).
            double dx = w / 2, dy = h / 2;
            turn(rot, dx, dy);
            cx = x + dx;
            cy = y + dy;
            setField("BoxCollider2D", "size", pair(w / kPx, h / kPx));
        }
        auto [wx, wy] = units(cx, cy);
        Frame parent;
        if (o.parent) {
            // The parent has to stand earlier in the list, which also rules out an object being
            // its own parent and any loop. Without this rule its frame would not be set yet and
            // the backward joining in read would lose children.
            auto it = index_.find(o.parent);
            if (it == index_.end() || &objects_[it->second] >= &o)
                return fault(o, "parent " + std::to_string(o.parent) +
                                    " is no object above this one in the map");
            parent = objects_[it->second].frame;
        }
        o.frame = parent;
        // The points go from pixels to the world and then into the parent's frame, because a route
        // has no position of its own for them to be relative to.
        if (polyline) {
            auto [ox, oy] = units(x, y);
            std::vector<ContentValue> items;
            for (const auto& pt : polyline->items) {
                auto [lx, ly] =
                    parent.local(ox + number(pt.get("x")) / kPx, oy - number(pt.get("y")) / kPx);
                items.push_back(pair(lx, ly));
            }
            setField("BotRoute", "points", listOf(std::move(items), o.at));
        }
        if (placed) {
            auto [lx, ly] = parent.local(wx, wy);
            std::string tx = decimal(lx), ty = decimal(ly);
            // An object exactly at its parent's origin gets no position, unless a z has to be
            // kept; then the two zeros are written out as well.
            if (tx != "0" || ty != "0" || z) {
                ContentValue pos = listOf({scalar(tx, o.at), scalar(ty, o.at)}, o.at);
                if (z) pos.items.push_back(scalar(*z, o.at));
                put(d, "position", std::move(pos));
            }
            // Tiled turns clockwise and the scene counter-clockwise, so 30 in the map becomes -30.
            // A "rotation" property wins over Tiled's own field.
            if (rot != 0 && !d.get("rotation")) put(d, "rotation", scalar(decimal(-rot), o.at));
            auto [sx, sy] = scaleOf(d);
            // Built from the rounded texts, not from the raw sums, so that children are placed
            // against the same numbers that the description holds.
            o.frame = parent.child(std::strtod(tx.c_str(), nullptr),
                                   std::strtod(ty.c_str(), nullptr), rotationOf(d), sx, sy);
        }

        if (!comps.empty()) {
            std::vector<std::pair<std::string, ContentValue>> sorted;
            // Listed components come first, in the list's order, and the rest follow in the order
            // they were met: with A, B and C and the list "C, A" the result is C, A, B. A listed
            // name that the object does not have is ignored.
            for (const std::string& n : order)
                for (auto& c : comps)
                    if (c.first == n && c.second.isMap()) {
                        sorted.push_back(std::move(c));
                        // Marks the component as taken, so that neither a name listed twice nor
                        // the loop below adds it again.
                        c.second.kind = ContentValue::Kind::Null;
                    }
            for (auto& c : comps)
                if (c.second.isMap()) sorted.push_back(std::move(c));
            std::vector<ContentValue> list;
            for (auto& [n, fields] : sorted) {
                // One single-entry map per component, name to fields, which is the form
                // templateComponent and emitOne expect.
                ContentValue one = emptyMap(o.at);
                one.entries.emplace_back(n, std::move(fields));
                list.push_back(std::move(one));
            }
            put(d, "components", listOf(std::move(list), o.at));
        }
        o.description = std::move(d);
    }
};

// --- Writing a map ----------------------------------------------------------------------------

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that the bytes of UTF-8 text above 0x7f are not mistaken for control characters
    // by the test against 0x20; they go out unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Accepts what JSON takes as a number, without exponents: "-2.5" and "0" pass, while "+1", ".5",
// "1.", "007" and "1e3" do not and are written as strings. The flag has a meaning just when the
// result is true, and "3.0" does not count as whole.
bool jsonNumber(const std::string& s, bool& integer) {
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i == n || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    if (s[i] == '0' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))
        return false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    integer = true;
    if (i < n && s[i] == '.') {
        integer = false;
        ++i;
        if (i == n || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    }
    return i == n;
}

// A content value in YAML's flow style, as a string property holds a list or a map.
std::string flow(const ContentValue& v) {
    if (v.isList()) {
        std::string s = "[";
        for (size_t i = 0; i < v.items.size(); ++i) s += (i ? ", " : "") + flow(v.items[i]);
        return s + "]";
    }
    if (v.isMap()) {
        std::string s = "{";
        for (size_t i = 0; i < v.entries.size(); ++i)
            s += (i ? ", " : "") + v.entries[i].first + ": " + flow(v.entries[i].second);
        return s + "}";
    }
    if (v.isNull()) return "null";
    // Plain where YAML reads the text back as it is; quoted otherwise.
    bool plain = !v.scalar.empty() && v.scalar.front() != ' ' && v.scalar.back() != ' ' &&
                 v.scalar.rfind("- ", 0) != 0;
    // A comma, colon, bracket or quote forces quotes, so that a text such as "a, b" stays one item
    // when it stands inside a list.
    for (char c : v.scalar)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
              c == '+' || c == '/' || c == ' ' || c == '(' || c == ')'))
            plain = false;
    // The JSON escapes are also valid in YAML's double quotes, so either of the two parsers in
    // valueOf can read the text.
    return plain ? v.scalar : jsonText(v.scalar);
}

struct Written {
    std::string json;  // the properties so far, each "{...}"
    // The value goes in as it is, so it has to be valid JSON already: a number, true or false, or
    // a string that went through jsonText.
    void add(const std::string& name, const std::string& type, const std::string& value) {
        if (!json.empty()) json += ",\n        ";
        json += "{\"name\": " + jsonText(name) + ", \"type\": \"" + type +
                "\", \"value\": " + value + "}";
    }
};

// A scalar of the layout as a typed property.
void addScalar(Written& w, const std::string& name, const std::string& s) {
    // The look of the text alone decides. A text field that holds 12 becomes an int property,
    // which fits() accepts for fields that are not float, int or bool.
    bool integer = false;
    if (s == "true" || s == "false")
        w.add(name, "bool", s);
    else if (jsonNumber(s, integer))
        w.add(name, integer ? "int" : "float", s);
    else
        w.add(name, "string", jsonText(s));
}

// Tiled's properties have no list or map that the reader knows, so these travel as strings in flow
// style and valueOf parses them again.
void addValue(Written& w, const std::string& name, const ContentValue& v) {
    if (v.isScalar())
        addScalar(w, name, v.scalar);
    else
        w.add(name, "string", jsonText(flow(v)));
}

// Wants exactly two numbers. On failure a and b keep what they held, so they are changed together
// or not at all.
bool pairOf(const ContentValue* v, double& a, double& b) {
    if (!v || !v->isList() || v->items.size() != 2) return false;
    auto x = v->items[0].asNumber(), y = v->items[1].asNumber();
    if (!x || !y) return false;
    a = *x;
    b = *y;
    return true;
}

// Good for one scene, since ids, layers and extents build up as it goes. Objects are recognized by
// their address, so the scene must not be copied or changed while it is written.
class MapWriter {
  public:
    explicit MapWriter(const std::string& relative) : relative_(relative) {}

    bool write(const ContentValue& scene, std::string& json, std::string& error) {
        const ContentValue* objects = scene.get("objects");
        if (!objects || !objects->isList()) return fail(scene, "no objects", error);
        // Layer 0 holds the roots, and each child of a root gets a layer of its own with
        // everything under it.
        Layer top{"scene", {}};
        layers_.push_back(top);
        // Has to finish for every root before anything is emitted: the origin, and with it each
        // pixel position, depends on the outermost objects of the whole scene.
        for (const auto& root : objects->items)
            if (!place(root, Frame{}, error)) return false;
        for (const auto& root : objects->items) {
            int id = idOf_.at(&root);
            const ContentValue* children = root.get("children");
            if (children && text(root.get("name")) == "Stage" && !children->items.empty())
                takeStageData(children->items.front());
            if (children)
                for (const auto& child : children->items) {
                    // Its fields are already among the map's properties, from which the reader
                    // builds the object again; writing it here too would give it twice.
                    if (&child == stageData_) continue;
                    layers_.push_back({text(child.get("name")), {}});
                    // As the head of a layer that bears its name, the object is recognized by the
                    // reader, and its own descendants need no "parent" property to go under it.
                    if (!emit(child, id, layers_.size() - 1, true, error)) return false;
                }
        }
        // emitOne and not emit, because the roots' children have been written into their own
        // layers above.
        for (const auto& root : objects->items)
            if (!emitOne(root, 0, 0, false, error)) return false;
        json = finish();
        return true;
    }

  private:
    struct Layer {
        std::string name;
        std::vector<std::string> objects;
    };
    struct Placed {
        double x = 0, y = 0;  // world, units
        int id = 0;
        Frame parent;  // its parent's
    };
    const std::string& relative_;
    std::vector<Layer> layers_;
    std::map<const ContentValue*, Placed> placed_;
    std::map<const ContentValue*, int> idOf_;
    std::map<std::string, int> pictures_;  // content path -> tile id
    // In the order of tile ids, each picture with the size in pixels of its first use.
    std::vector<std::pair<std::string, std::pair<double, double>>> pictureList_;
    int nextId_ = 1;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    // Tells the first placed object, whose position starts the extents; without it they would
    // include (0, 0) even if the scene lies far away.
    bool any_ = false;

    static bool fail(const ContentValue& at, const std::string& message, std::string& error) {
        error = at.where() + ": " + message;
        return false;
    }

    // Every object's world position and id, before anything is written.
    bool place(const ContentValue& o, const Frame& parent, std::string& error) {
        if (!o.isMap()) return fail(o, "an object is a map", error);
        double lx = 0, ly = 0;
        if (const ContentValue* p = o.get("position")) {
            if (!p->isList() || p->items.size() < 2 || p->items.size() > 3)
                return fail(*p, "position is [x, y] or [x, y, z]", error);
            lx = number(&p->items[0]);
            ly = number(&p->items[1]);
        }
        auto [wx, wy] = parent.apply(lx, ly);
        Placed pl{wx, wy, nextId_++, parent};
        // The parent's frame is kept along with the position, since a route's points are given in
        // it.
        placed_[&o] = pl;
        idOf_[&o] = pl.id;
        if (!any_ || pl.x < minX_) minX_ = pl.x;
        if (!any_ || pl.x > maxX_) maxX_ = pl.x;
        if (!any_ || pl.y < minY_) minY_ = pl.y;
        if (!any_ || pl.y > maxY_) maxY_ = pl.y;
        any_ = true;
        if (const ContentValue* children = o.get("children")) {
            auto [sx, sy] = scaleOf(o);
            // The same steps as in describe, so a position written through this frame comes back
            // through the reader's.
            Frame mine = parent.child(lx, ly, rotationOf(o), sx, sy);
            for (const auto& c : children->items)
                if (!place(c, mine, error)) return false;
        }
        return true;
    }

    // An object is written before its children, as the reader accepts just parents that stand
    // earlier in the map.
    bool emit(const ContentValue& o, int parent, size_t layer, bool head, std::string& error) {
        if (!emitOne(o, parent, layer, head, error)) return false;
        if (const ContentValue* children = o.get("children"))
            for (const auto& c : children->items)
                if (!emit(c, idOf_.at(&o), layer, false, error)) return false;
        return true;
    }

    bool emitOne(const ContentValue& o, int parent, size_t layer, bool head, std::string& error) {
        static const std::set<std::string> keys = {"name",   "template",   "tag",
                                                   "active", "position",   "rotation",
                                                   "scale",  "components", "children"};
        // Any other key would vanish from the map without notice, so the writing fails instead.
        for (const auto& [k, v] : o.entries)
            if (!keys.count(k)) return fail(v, "a map cannot hold '" + k + "'", error);
        const Placed& pl = placed_.at(&o);
        std::string name = text(o.get("name"));
        Written props;
        // The parent is the layer's first object unless said.
        bool implicit = !head && layer > 0 && layers_[layer].name == firstName(layer) &&
                        parent == headId(layer);
        // Left out where the reader would work it out: in a layer headed by 5, a child of 5 needs
        // nothing, while a child of 6 says so. The head itself has to name its parent, because the
        // reader takes it for a root.
        if (parent && !implicit) props.add("parent", "object", std::to_string(parent));
        for (const char* k : {"tag", "active", "scale"})
            if (const ContentValue* v = o.get(k)) addValue(props, k, *v);
        const ContentValue* rotation = o.get("rotation");
        // A single angle goes into Tiled's own field at the end. A list does not fit there and
        // becomes a property, with Tiled's field left at 0.
        double rot = 0;
        if (rotation && rotation->isScalar())
            rot = number(rotation);
        else if (rotation)
            addValue(props, "rotation", *rotation);
        const ContentValue* position = o.get("position");
        if (position && position->items.size() == 3) addValue(props, "z", position->items[2]);

        // The shape: what the object's own components let the map draw.
        enum class Shape { Point, Rect, Tile, Polygon, Route } shape = Shape::Point;
        const ContentValue* comps = o.get("components");
        // Null when the object lacks the component or lists it by its bare name, so each use below
        // checks it first.
        auto fields = [&](const std::string& c) -> const ContentValue* {
            if (!comps || !comps->isList()) return nullptr;
            for (const auto& one : comps->items)
                if (one.isMap() && !one.entries.empty() && one.entries[0].first == c)
                    return &one.entries[0].second;
            return nullptr;
        };
        double w = 0, h = 0;
        const ContentValue* box = fields("BoxCollider2D");
        const ContentValue* sprite = fields("SpriteRenderer");
        const ContentValue* poly = fields("PolygonCollider2D");
        const ContentValue* route = fields("BotRoute");
        // An object with a scale of its own is not drawn as a box, tile or polygon; its sizes go
        // out as plain properties.
        bool plain = !o.get("scale");
        // The box comes first: an object with a box and a sprite is drawn as a rectangle, and its
        // sprite fields become properties. An offset rules the rectangle out, as the box's centre
        // would no longer be the object's position.
        if (plain && box && box->isMap() && !box->get("offset") && pairOf(box->get("size"), w, h)) {
            shape = Shape::Rect;
        } else if (plain && sprite && sprite->isMap() && sprite->get("sprite") &&
                   sprite->get("sprite")->isScalar() && pairOf(sprite->get("size"), w, h)) {
            shape = Shape::Tile;
        } else if (plain && poly && poly->isMap() && poly->get("points") &&
                   poly->get("points")->isList() && poly->get("points")->items.size() >= 3) {
            shape = Shape::Polygon;
        } else if (name == "BotRoute" && route && route->isMap() && route->get("points") &&
                   route->get("points")->isList() && !route->get("points")->items.empty() &&
                   !position && !rotation) {
            // The reader takes no position from a polyline, so a route that has a position or a
            // rotation is written as a point with a list of points instead.
            shape = Shape::Route;
        }
        // Fields that the drawn shape already carries. The reader sets them from the shape, so
        // they are not repeated as properties.
        auto skip = [&](const std::string& c, const std::string& f) {
            return (shape == Shape::Rect && c == "BoxCollider2D" && f == "size") ||
                   (shape == Shape::Tile && c == "SpriteRenderer" &&
                    (f == "sprite" || f == "size")) ||
                   (shape == Shape::Polygon && c == "PolygonCollider2D" && f == "points") ||
                   (shape == Shape::Route && c == "BotRoute" && f == "points");
        };
        std::vector<std::string> order;
        if (comps && comps->isList()) {
            for (const auto& one : comps->items) {
                std::string c =
                    one.isMap() && !one.entries.empty() ? one.entries[0].first : one.scalar;
                if (c.empty()) return fail(one, "a component is a name and its fields", error);
                order.push_back(c);
                const ContentValue* f = one.isMap() ? &one.entries[0].second : nullptr;
                bool wrote = false;
                bool drawn = (c == "BoxCollider2D" && shape == Shape::Rect) ||
                             (c == "SpriteRenderer" && shape == Shape::Tile) ||
                             (c == "PolygonCollider2D" && shape == Shape::Polygon) ||
                             (c == "BotRoute" && shape == Shape::Route);
                if (f && f->isMap())
                    for (const auto& [fname, fv] : f->entries) {
                        if (skip(c, fname)) continue;
                        addValue(props, c + "." + fname, fv);
                        wrote = true;
                    }
                // A component with no written field and no shape would leave no trace in the map,
                // so its bare name stands for it.
                if (!wrote && !drawn) props.add(c, "bool", "true");
            }
        }
        // The reader meets components in the order of the properties, with the shape's own last.
        // The list restores the true order where there is more than one.
        if (order.size() > 1) {
            std::string list;
            for (const auto& c : order) list += (list.empty() ? "" : ", ") + c;
            props.add("components", "string", jsonText(list));
        }

        std::string s = "{\"id\": " + std::to_string(pl.id) + ", \"name\": " + jsonText(name) +
                        ", \"type\": " + jsonText(text(o.get("template")));
        double x = pl.x, y = pl.y;  // units, then pixels of the map
        // The inverse of the reader's units: taking the origin off gives the offset in units, and
        // y is flipped.
        auto pxX = [&](double ux) { return (ux - originX()) * kPx; };
        auto pxY = [&](double uy) { return (originY() - uy) * kPx; };
        double ax = pxX(x), ay = pxY(y);
        std::string extra;
        if (shape == Shape::Rect || shape == Shape::Tile) {
            double W = w * kPx, H = h * kPx;
            // From the anchor to the centre, in pixels: the top left corner for a rectangle and
            // the bottom left one for a tile. describe adds the same offset that is taken off
            // here.
            double dx = W / 2, dy = shape == Shape::Rect ? H / 2 : -H / 2;
            turn(-rot, dx, dy);
            ax -= dx;
            ay -= dy;
            // Pixel values are kept to 1e-9, finer than the 1e-7 to which decimal rounds by
            // default when they are read back.
            extra += ", \"width\": " + decimal(W, 1e-9) + ", \"height\": " + decimal(H, 1e-9);
            if (shape == Shape::Tile) {
                std::string pic = sprite->get("sprite")->scalar;
                // A picture used before keeps its tile id. A new one gets the next id, which
                // equals its index in pictureList_; the two must grow together.
                auto [it, fresh] = pictures_.emplace(pic, static_cast<int>(pictureList_.size()));
                if (fresh) pictureList_.push_back({pic, {W, H}});
                // The one tileset written starts at gid 1, so tile 0 is gid 1.
                extra += ", \"gid\": " + std::to_string(it->second + 1);
            }
        } else {
            extra += ", \"width\": 0, \"height\": 0";
            if (shape == Shape::Point) extra += ", \"point\": true";
        }
        // A polygon's points, from its object, in the map's pixels.
        auto pointList = [&](const ContentValue& pts) {
            std::string list = "[";
            for (size_t i = 0; i < pts.items.size(); ++i) {
                double a = 0, b = 0;
                pairOf(&pts.items[i], a, b);
                list += std::string(i ? ", " : "") + "{\"x\": " + decimal(a * kPx, 1e-9) +
                        ", \"y\": " + decimal(-b * kPx, 1e-9) + "}";
            }
            return list + "]";
        };
        if (shape == Shape::Polygon) {
            extra += ", \"polygon\": " + pointList(*poly->get("points"));
        } else if (shape == Shape::Route) {
            const ContentValue& pts = *route->get("points");
            double a = 0, b = 0;
            if (!pairOf(&pts.items[0], a, b))
                return fail(pts, "a route's points are [x, y]", error);
            // The polyline starts at the route's first point, seen from the map; its points
            // are where the route runs.
            auto [fx, fy] = pl.parent.apply(a, b);
            ax = pxX(fx);
            ay = pxY(fy);
            std::string list = "[";
            for (size_t i = 0; i < pts.items.size(); ++i) {
                double px = 0, py = 0;
                if (!pairOf(&pts.items[i], px, py))
                    return fail(pts, "a route's points are [x, y]", error);
                auto [qx, qy] = pl.parent.apply(px, py);
                // Offsets from the first point, which itself comes out as (0, 0). The reader adds
                // the object's place back and takes the points into the parent's frame.
                list += std::string(i ? ", " : "") + "{\"x\": " + decimal((qx - fx) * kPx, 1e-9) +
                        ", \"y\": " + decimal(-(qy - fy) * kPx, 1e-9) + "}";
            }
            extra += ", \"polyline\": " + list + "]";
        }
        // A tolerance of 0 asks for a text that reads back as exactly the same angle, up to 12
        // places. The sign flips because Tiled turns clockwise, and decimal makes "0" of a
        // negative zero.
        s += ", \"x\": " + decimal(ax, 1e-9) + ", \"y\": " + decimal(ay, 1e-9) + extra +
             ", \"rotation\": " + decimal(-rot, 0) + ", \"visible\": true";
        if (!props.json.empty()) s += ",\n       \"properties\": [\n        " + props.json + "]";
        s += "}";
        layers_[layer].objects.push_back(s);
        // Recorded after the head is written, in time for its descendants, which emit writes next.
        if (head) heads_[layer] = {name, pl.id};
        return true;
    }

    // The stage's data, when the StageData object is plain: written as the map's properties.
    const ContentValue* stageData_ = nullptr;
    Written mapProperties_;
    void takeStageData(const ContentValue& o) {
        // Exactly a name and components: a position, a tag or children would have no place among
        // the map's properties, so such an object is written in the ordinary way.
        if (text(o.get("name")) != "StageData" || o.entries.size() != 2) return;
        const ContentValue* comps = o.get("components");
        if (!comps || !comps->isList() || comps->items.size() != 1) return;
        const ContentValue& one = comps->items[0];
        // Without a field nothing in the properties would bring the object back, so an empty
        // StageData also stays an object.
        if (!one.isMap() || one.entries.size() != 1 || one.entries[0].first != "StageData" ||
            !one.entries[0].second.isMap() || one.entries[0].second.entries.empty())
            return;
        for (const auto& [field, value] : one.entries[0].second.entries)
            addValue(mapProperties_, "StageData." + field, value);
        // The object has been placed by now, so its id simply stays unused in the map.
        stageData_ = &o;
    }

    // Layer index to the name and id of its head. Layer 0 has none, and a lookup without a head
    // gives an empty name and 0.
    std::map<size_t, std::pair<std::string, int>> heads_;
    std::string firstName(size_t layer) const {
        auto it = heads_.find(layer);
        return it == heads_.end() ? std::string() : it->second.first;
    }
    int headId(size_t layer) const {
        auto it = heads_.find(layer);
        return it == heads_.end() ? 0 : it->second.second;
    }
    // Whole units, at least four to the left of and above the outermost objects: a smallest x of
    // -2.5 gives -7 and a largest y of 6.2 gives 11. Valid once every object has been placed.
    double originX() const { return std::floor(minX_) - 4; }
    double originY() const { return std::ceil(maxY_) + 4; }

    std::string finish() {
        // Counted in tiles of one unit, with four to spare on the far side: from an origin of -7
        // to a largest x of 10 is 17, so the map is 21 wide.
        int width = static_cast<int>(std::ceil(maxX_ - originX())) + 4;
        int height = static_cast<int>(std::ceil(originY() - minY_)) + 4;
        std::string s = "{\"type\": \"map\", \"version\": \"1.8\", \"tiledversion\": \"1.8.2\",\n";
        s += " \"orientation\": \"orthogonal\", \"renderorder\": \"right-down\", "
             "\"compressionlevel\": -1, \"infinite\": false,\n";
        s += " \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
             ", \"tilewidth\": " + decimal(kPx) + ", \"tileheight\": " + decimal(kPx) + ",\n";
        // Layers are numbered from 1 below, so the next free layer id is one more than their
        // count.
        s += " \"nextlayerid\": " + std::to_string(layers_.size() + 1) +
             ", \"nextobjectid\": " + std::to_string(nextId_) + ",\n";
        // The reader needs both values to turn pixels back into the scene's positions; without
        // them it would take the origin as 0 and shift the scene.
        s += " \"properties\": [\n  {\"name\": \"originX\", \"type\": \"float\", \"value\": " +
             decimal(originX()) +
             "},\n  {\"name\": \"originY\", \"type\": \"float\", \"value\": " + decimal(originY()) +
             "}" + (mapProperties_.json.empty() ? "" : ",\n  " + mapProperties_.json) + "],\n";
        s += " \"tilesets\": [";
        if (!pictureList_.empty()) {
            s += "\n  {\"firstgid\": 1, \"name\": \"pictures\", \"columns\": 0, \"margin\": 0, "
                 "\"spacing\": 0, \"tilecount\": " +
                 std::to_string(pictureList_.size()) + ", \"tilewidth\": 32, \"tileheight\": 32,\n";
            s += "   \"grid\": {\"orientation\": \"orthogonal\", \"width\": 1, \"height\": 1},\n";
            s += "   \"tiles\": [";
            for (size_t i = 0; i < pictureList_.size(); ++i) {
                const auto& [pic, size] = pictureList_[i];
                // The id is the index in the list, which has to match the gids already written
                // into the objects.
                s += std::string(i ? "," : "") + "\n    {\"id\": " + std::to_string(i) +
                     ", \"image\": " + jsonText(fromMap(relative_, pic)) +
                     ", \"imagewidth\": " + std::to_string(std::lround(std::max(1.0, size.first))) +
                     ", \"imageheight\": " +
                     std::to_string(std::lround(std::max(1.0, size.second))) + "}";
            }
            s += "]}";
        }
        s += "],\n \"layers\": [";
        int layerId = 1;
        // The roots' layer last written comes first: it is written after the others above.
        std::vector<size_t> orderOut;
        // The roots' layer must stay in front: the reader rejects an object whose parent comes
        // later in the map, and the heads of the other layers name roots as their parents.
        orderOut.push_back(0);
        for (size_t i = 1; i < layers_.size(); ++i) orderOut.push_back(i);
        for (size_t n = 0; n < orderOut.size(); ++n) {
            const Layer& l = layers_[orderOut[n]];
            s += std::string(n ? "," : "") +
                 "\n  {\"type\": \"objectgroup\", \"id\": " + std::to_string(layerId++) +
                 ", \"name\": " + jsonText(l.name) +
                 ", \"draworder\": \"index\", \"opacity\": 1, \"visible\": true, \"x\": 0, "
                 "\"y\": 0,\n   \"objects\": [";
            for (size_t i = 0; i < l.objects.size(); ++i)
                s += std::string(i ? "," : "") + "\n      " + l.objects[i];
            s += "]}";
        }
        s += "]}\n";
        return s;
    }
};

// Runs during static initialization, so the reader for ".tmj" files is in place before main
// starts.
[[maybe_unused]] const bool registered = [] {
    ContentLibrary::addDocumentReader(
        ".tmj",
        [](ContentLibrary& content, const std::string& relative, const std::string& path,
           const ContentValue& parsed, ContentValue& out, std::vector<std::string>& errors) {
            return readTiledMap(content, relative, path, parsed, out, errors);
        });
    return true;
}();

// --- Comparing layouts ------------------------------------------------------------------------

double tolerance_ = 0;  // layoutDifference's, for the comparison under way

bool sameValue(const ContentValue* a, const ContentValue* b) {
    // Two missing values are the same, and a missing one differs from any that is there.
    if (!a || !b) return !a && !b;
    if (a->isScalar() && b->isScalar()) {
        // Numbers are compared by value, so "1" and "1.0" are the same. Without a tolerance they
        // are compared as floats, and 0.1 equals 0.10000000001.
        auto x = a->asNumber(), y = b->asNumber();
        if (x && y && tolerance_ > 0) return std::fabs(*x - *y) <= tolerance_;
        if (x && y) return static_cast<float>(*x) == static_cast<float>(*y);
        return a->scalar == b->scalar;
    }
    if (a->kind != b->kind) return false;
    if (a->isList()) {
        if (a->items.size() != b->items.size()) return false;
        for (size_t i = 0; i < a->items.size(); ++i)
            if (!sameValue(&a->items[i], &b->items[i])) return false;
        return true;
    }
    // With equal counts and unique keys it is enough to find each key of one in the other, so the
    // order of the entries does not matter.
    if (a->entries.size() != b->entries.size()) return false;
    for (const auto& [k, v] : a->entries)
        if (!sameValue(&v, b->get(k))) return false;
    return true;
}

std::string show(const ContentValue* v) {
    return v ? flow(*v) : std::string("nothing");
}

// The object's position with its defaults: [x, y, z].
ContentValue placeOf(const ContentValue& o) {
    // Filling up with zeros makes a missing position equal to [0, 0], and [2, 3] equal to [2, 3,
    // 0].
    ContentValue p = listOf({}, {});
    const ContentValue* given = o.get("position");
    for (size_t i = 0; i < 3; ++i)
        p.items.push_back(given && given->isList() && i < given->items.size()
                              ? given->items[i]
                              : ContentValue::makeScalar("0"));
    return p;
}

// Writing the default out lets a missing field match one that states the same value.
ContentValue withDefault(const ContentValue* v, const char* fallback) {
    return v ? *v : ContentValue::makeScalar(fallback);
}

// Empty when the two lists agree. Order counts, as components are compared place by place.
std::string componentsDifference(const ContentValue* a, const ContentValue* b) {
    auto list = [](const ContentValue* c) {
        std::vector<std::pair<std::string, ContentValue>> out;
        if (c && c->isList())
            for (const auto& one : c->items) {
                // A bare name, a name with null and a name with an empty map all say the same, so
                // each becomes an empty map before the comparison.
                if (one.isMap() && !one.entries.empty()) {
                    ContentValue f = one.entries[0].second;
                    if (f.isNull()) f.kind = ContentValue::Kind::Map;
                    out.emplace_back(one.entries[0].first, f);
                } else {
                    ContentValue f;
                    f.kind = ContentValue::Kind::Map;
                    out.emplace_back(one.scalar, f);
                }
            }
        return out;
    };
    auto x = list(a), y = list(b);
    if (x.size() != y.size()) return "components " + show(a) + " against " + show(b);
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].first != y[i].first) return "component " + x[i].first + " against " + y[i].first;
        if (!sameValue(&x[i].second, &y[i].second))
            return x[i].first + " " + flow(x[i].second) + " against " + flow(y[i].second);
    }
    return {};
}

// Returns the first difference met, with the path of names down to the object, or an empty text.
// An object without a name shows as "?" in the path.
std::string objectDifference(const ContentValue& a, const ContentValue& b, const std::string& at) {
    std::string here = at + "/" + (text(a.get("name")).empty() ? "?" : text(a.get("name")));
    // Compared as text, so a missing tag and an empty one are the same.
    for (const char* k : {"name", "template", "tag"})
        if (text(a.get(k)) != text(b.get(k)))
            return here + ": " + k + " " + show(a.get(k)) + " against " + show(b.get(k));
    std::pair<const char*, const char*> defaults[] = {
        {"active", "true"}, {"rotation", "0"}, {"scale", "1"}};
    for (auto [k, d] : defaults) {
        ContentValue x = withDefault(a.get(k), d), y = withDefault(b.get(k), d);
        if (!sameValue(&x, &y)) return here + ": " + k + " " + flow(x) + " against " + flow(y);
    }
    ContentValue pa = placeOf(a), pb = placeOf(b);
    if (!sameValue(&pa, &pb)) return here + ": position " + flow(pa) + " against " + flow(pb);
    if (auto d = componentsDifference(a.get("components"), b.get("components")); !d.empty())
        return here + ": " + d;
    // Static, so that the pointers below have a lasting empty list to point at when an object has
    // no children.
    static const ContentValue none = listOf({}, {});
    const ContentValue* ca = a.get("children") ? a.get("children") : &none;
    const ContentValue* cb = b.get("children") ? b.get("children") : &none;
    if (ca->items.size() != cb->items.size())
        return here + ": " + std::to_string(ca->items.size()) + " children against " +
               std::to_string(cb->items.size());
    // Children are matched by their place and not by name, so a changed order shows up as a
    // difference.
    for (size_t i = 0; i < ca->items.size(); ++i)
        if (auto d = objectDifference(ca->items[i], cb->items[i], here); !d.empty()) return d;
    return {};
}

}  // namespace

// An empty result means that the layouts agree. The tolerance has to be stored first, because
// sameValue reads it from there.
std::string layoutDifference(const ContentValue& a, const ContentValue& b, double tolerance) {
    tolerance_ = tolerance;
    const ContentValue* x = a.get("objects");
    const ContentValue* y = b.get("objects");
    if (!x || !y || !x->isList() || !y->isList()) return "no objects";
    if (x->items.size() != y->items.size())
        return std::to_string(x->items.size()) + " roots against " +
               std::to_string(y->items.size());
    for (size_t i = 0; i < x->items.size(); ++i)
        if (auto d = objectDifference(x->items[i], y->items[i], ""); !d.empty()) return d;
    return {};
}

bool readTiledMap(ContentLibrary& content, const std::string& relative, const std::string& path,
                  const ContentValue& map, ContentValue& scene, std::vector<std::string>& errors) {
    size_t before = errors.size();
    // The reader gets a list of its own: it stops at any error in its list, so errors the caller
    // already holds from other files would end it at once.
    std::vector<std::string> found;
    MapReader reader(content, relative, path, found);
    bool ok = reader.read(map, scene) && found.empty();
    errors.insert(errors.end(), found.begin(), found.end());
    return ok && errors.size() == before;
}

// Makes the JSON list of object types, one for each template, with the fields its root sets as
// default properties. The property names are chosen so that describe finds the same component
// again.
std::string tiledObjectTypes(ContentLibrary& content) {
    static const char* const kColours[] = {"#ffe0a020", "#ff40a0e0", "#ffe04040",
                                           "#ff40c060", "#ffa060e0", "#ff808080"};
    std::string out = "[";
    // Counts the types written and not the names seen, so a template that is skipped leaves no
    // stray comma and no gap in the colours.
    size_t n = 0;
    for (const std::string& name : content.templateNames()) {
        const ContentLibrary::Entry* e = content.templateEntry(name);
        // Errors of a template's file are dropped here; without a document or a root object it is
        // left out of the list.
        std::vector<std::string> errors;
        const ContentValue* doc = e ? content.document(e->file, errors) : nullptr;
        const ContentValue* objects = doc ? doc->get("objects") : nullptr;
        if (!objects || !objects->isList() || objects->items.empty()) continue;
        const ContentValue* comps = objects->items[0].get("components");
        // A field's bare name where no other component of the template has it.
        std::map<std::string, int> uses;
        if (comps && comps->isList())
            for (const auto& c : comps->items)
                if (c.isMap() && !c.entries.empty())
                    if (const TypeInfo* info = Registry::instance().find(c.entries[0].first))
                        for (const auto& f : info->fields) ++uses[f.name];
        Written props;
        if (comps && comps->isList())
            for (const auto& c : comps->items) {
                // A component listed by its bare name sets no field, so it offers no default to
                // show.
                if (!c.isMap() || c.entries.empty() || !c.entries[0].second.isMap()) continue;
                const std::string& comp = c.entries[0].first;
                const TypeInfo* info = Registry::instance().find(comp);
                if (!info) continue;
                for (const auto& [field, value] : c.entries[0].second.entries) {
                    const FieldInfo* f = info->field(field);
                    if (!f) continue;
                    std::string prop = uses[field] > 1 ? comp + "." + field : field;
                    const std::string& label = f->typeLabel;
                    bool integer = false;
                    // The type comes from the registry and not from the look of the text as in
                    // addScalar, so a float field set to 3 is offered as a float.
                    if (value.isScalar() && (label == "float" || label == "int") &&
                        jsonNumber(value.scalar, integer))
                        props.add(prop, label, value.scalar);
                    else if (value.isScalar() && label == "bool" &&
                             (value.scalar == "true" || value.scalar == "false"))
                        props.add(prop, "bool", value.scalar);
                    else
                        props.add(prop, "string",
                                  jsonText(value.isScalar() ? value.scalar : flow(value)));
                }
            }
        // The six colours repeat, so the seventh type has the first one's colour again.
        out += std::string(n ? "," : "") + "\n {\"name\": " + jsonText(name) + ", \"color\": \"" +
               kColours[n % std::size(kColours)] + "\", \"properties\": [" +
               (props.json.empty() ? "" : "\n        " + props.json) + "]}";
        ++n;
    }
    return out + "\n]\n";
}

bool writeTiledMap(const ContentValue& scene, const std::string& relative, std::string& json,
                   std::string& error) {
    // A new writer for each call, as it keeps the ids and extents of its scene. The JSON is
    // assigned when all has been written, so on failure just the error text changes.
    MapWriter writer(relative);
    return writer.write(scene, json, error);
}

}  // namespace eng
