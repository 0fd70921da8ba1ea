// Scene objects from the content catalogue's descriptions. The catalogue (content/catalog.h)
// reads a scene's or a template's file into a plain tree of values; this builds the objects,
// components and links it describes. Every problem is reported as `file:line: message`; a file
// with any problem builds nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class ContentLibrary;
class GameObject;
class World;

// Builds every object of the scene (not yet in any world: no callbacks have run).
bool buildScene(World& world, ContentLibrary& content, const std::string& name,
                std::vector<std::shared_ptr<GameObject>>& roots, std::vector<std::string>& errors);
// Builds the one root object of a template, with everything under it.
bool buildTemplate(World& world, ContentLibrary& content, const std::string& name,
                   std::shared_ptr<GameObject>& root, std::vector<std::string>& errors);
// Builds every scene and template of the catalogue; the errors of all of them.
std::vector<std::string> checkContent(World& world, ContentLibrary& content);

}  // namespace eng
