/*
 * Holds one atlas and one skeleton as text, so that the skeleton tests can agree on the same
 * numbers without reading files. The skeleton refers to atlas regions by name, so the two have to
 * be changed together. Slot and bone indexes used by tests follow the list order here, so
 * inserting an entry can shift them.
 */
#pragma once

// Small hand-written skeleton files shared by the skeleton tests.
//
// Bones: root at the origin; hip at (10, 0) turned 90 degrees; arm 5 along the hip (world (10, 5)),
// turned another 90 and stretched 2 on x. The "hit" box is a 20 x 20 square around the root.

namespace skeleton_fixtures {

// The head is packed rotated: its 8 x 16 picture takes 16 x 8 on the page, from x 16 to 32, just
// up to the hat.
inline const char* const ATLAS = R"(
hero.png
size: 64, 32
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
head
  rotate: true
  xy: 16, 0
  size: 8, 16
  orig: 8, 16
  offset: 0, 0
  index: -1
hat
  rotate: false
  xy: 32, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

// Weighted mesh vertices read as a bone count, then bone index, x, y and weight for each bone: 1,
// 1, 4, 0, 1 is one bone, the hip, at (4, 0) with full weight. The first ease curve works out to t
// squared, so at 0.5 seconds the hip has moved 2.5 of its 10 units. In warp, offset 2 skips the
// first vertex's x and y, so at one second the second vertex has gained 3 on x.
inline const char* const SKELETON = R"({
"skeleton": { "hash": "h1", "spine": "3.6.53", "width": 40, "height": 30 },
"bones": [
  { "name": "root" },
  { "name": "hip", "parent": "root", "x": 10, "rotation": 90 },
  { "name": "arm", "parent": "hip", "x": 5, "rotation": 90, "scaleX": 2 }
],
"slots": [
  { "name": "body", "bone": "hip", "attachment": "body" },
  { "name": "head", "bone": "arm", "attachment": "head", "color": "ff000080", "blend": "additive" },
  { "name": "hit", "bone": "root", "attachment": "hit" },
  { "name": "cloth", "bone": "root", "attachment": "cloth" }
],
"skins": {
  "default": {
    "body": { "body": { "width": 16, "height": 16 } },
    "head": { "head": { "width": 8, "height": 16 }, "hat": { "width": 8, "height": 8 } },
    "hit": { "hit": { "type": "boundingbox", "vertexCount": 4, "vertices": [ -10, -10, 10, -10, 10, 10, -10, 10 ] } },
    "cloth": {
      "cloth": { "type": "mesh", "path": "hat", "uvs": [ 0, 1, 1, 1, 1, 0 ], "triangles": [ 0, 1, 2 ],
                 "vertices": [ 1, 1, 0, 0, 1, 1, 1, 4, 0, 1, 2, 1, 0, 0, 0.5, 2, 0, 0, 0.5 ], "hull": 3 },
      "clothLink": { "type": "linkedmesh", "parent": "cloth", "path": "body" }
    }
  },
  "red": {
    "body": { "body": { "name": "hat", "width": 4, "height": 4 } }
  }
},
"events": { "step": { "int": 1, "string": "default" }, "land": {} },
"animations": {
  "spin": {
    "bones": { "hip": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } },
    "events": [ { "time": 0.5, "name": "step", "string": "left" } ]
  },
  "poseA": { "bones": { "hip": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } },
  "poseB": { "bones": { "hip": { "rotate": [ { "time": 0, "angle": 40 }, { "time": 0.5, "angle": 40 } ] } } },
  "ease": {
    "bones": { "hip": { "translate": [
      { "time": 0, "x": 0, "curve": [ 0.3333333, 0, 0.6666667, 0.3333333 ] },
      { "time": 1, "x": 10, "curve": "stepped" },
      { "time": 2, "x": 20 } ] } }
  },
  "blink": {
    "slots": {
      "head": { "attachment": [ { "time": 0, "name": "hat" }, { "time": 0.5, "name": null } ],
                "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ] }
    },
    "drawOrder": [ { "time": 0.5, "offsets": [ { "slot": "body", "offset": 1 } ] } ],
    "events": [ { "time": 0, "name": "land" } ]
  },
  "warp": {
    "deform": { "default": { "cloth": { "cloth": [
      { "time": 0 }, { "time": 1, "offset": 2, "vertices": [ 3, 0 ] } ] } } }
  }
}
})";

} // namespace skeleton_fixtures
