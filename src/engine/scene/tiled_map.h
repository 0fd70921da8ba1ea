// Stage layouts as maps of the Tiled level editor (its JSON form, `.tmj`), read into the same
// description a YAML scene file gives, and written from one.
//
// How a map describes a scene:
//   - Every object of the map is one scene object. Its `type` (`class` in Tiled 1.9 and later)
//     names the template it is a copy of (`Coin`, `DeadZone`, ...); an empty type is a plain
//     object. Its custom properties set its components' fields: `Component.field` for any
//     component, or the bare field name for a field of the template's own components
//     (`needKeyCount` on a `LockedBlock`). A property named after a component with no field
//     adds that component. A property that names nothing is an error.
//   - Reserved properties: `parent` (an object property: the object this one hangs under),
//     `tag`, `active`, `z` (the third position coordinate), `scale`, `rotation` (when it is
//     a list [x, y, z]) and `components` (the order of its components, comma-separated).
//   - Layers only sort the objects. In a layer whose first object has the layer's name, the
//     objects after it without a `parent` hang under that first object. Children follow their
//     parent's other children in map order (layers top to bottom, then each layer's order).
//   - Positions: `kTiledPixelsPerUnit` pixels make one unit of the game; Tiled's y grows down,
//     the game's up. The map's `originX` and `originY` properties (in units) are the game's
//     point at the map's top-left corner. Tiled's rotation is clockwise, the game's
//     counter-clockwise.
//   - Shapes: a rectangle is its object's BoxCollider2D (its size; the object sits at its
//     centre); a tile of the map's image collection is a SpriteRenderer (the picture and its
//     size; the object at the image's centre); a polygon is a PolygonCollider2D (its points);
//     a polyline named `BotRoute` is the bot's route (its points, as the BotRoute component's).
//     Any other object is a point.
//   - The map's properties `StageData.field` are the stage's data: the StageData object, first
//     under the root object named "Stage".
#pragma once

#include <string>
#include <vector>

namespace eng {

class ContentLibrary;
struct ContentValue;

inline constexpr double kTiledPixelsPerUnit = 32;

// The description of the scene a parsed map holds. False with the errors, in the map's own
// terms (`Stage2.tmj: layer "hazards", object 57 "Spikes": unknown property 'spead' on
// DeadZone`), when it holds anything that is not a scene.
bool readTiledMap(ContentLibrary& content, const std::string& relative, const std::string& path,
                  const ContentValue& map, ContentValue& scene, std::vector<std::string>& errors);

// A scene description (a YAML layout's document) written as a map, to be saved at `relative`
// (a path in the content folder, which the pictures' paths are made relative to). False with
// `error` for what a map cannot hold.
bool writeTiledMap(const ContentValue& scene, const std::string& relative, std::string& json,
                   std::string& error);

// The templates of the catalogue as the editor's object types (Tiled 1.8's object types file,
// JSON): each with the fields its own components set, under the names a map's properties use
// for them, typed, with the template's values as their defaults.
std::string tiledObjectTypes(ContentLibrary& content);

// Whether two scene descriptions hold the same objects with the same fields, as the game reads
// them (numbers as the floats they become, a missing position as the origin). Empty when they
// do; else the first difference, with the objects' path. With a `tolerance`, numbers that close
// count as the same.
std::string layoutDifference(const ContentValue& a, const ContentValue& b, double tolerance = 0);

}  // namespace eng
