#include "framework/layout/PhysicsLoader.h"

#include "engine/core/Value.h"
#include "engine/storage/FileUtils.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Box2D welds points closer than this into one; a polygon must still have three after that.
constexpr float WELD_DISTANCE = 0.5f * b2_linearSlop;
// Below this area (square metres) Box2D cannot give a polygon a centroid and normals.
constexpr float MIN_POLYGON_AREA = b2_linearSlop * b2_linearSlop;
// Box2D is tuned for bodies of a few metres in a world of some hundreds; far beyond, its float sums
// cancel a body's rotational inertia and it aborts. No shape coordinate (metres) may pass this.
constexpr float MAX_COORDINATE = 1000.0f;

// An absent key reads as an empty value: 0, false, "" or an empty container.
const Value& member(const ValueMap& map, const char* key) {
    static const Value none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

b2Vec2 pointInMetres(const std::string& text, float ptmRatio) {
    float x = 0;
    float y = 0;
    RKUtils::parsePositionString(text, x, y);
    return b2Vec2(x / ptmRatio, y / ptmRatio);
}

bool isFinite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool isInBounds(const b2Vec2& v) {
    return std::abs(v.x) <= MAX_COORDINATE && std::abs(v.y) <= MAX_COORDINATE; // NaN fails too
}

// Points closer than the weld distance to an earlier one are dropped, as Box2D would.
std::vector<b2Vec2> weld(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> unique;
    for (const b2Vec2& p : points) {
        auto close = [&p](const b2Vec2& q) { return b2DistanceSquared(p, q) < WELD_DISTANCE * WELD_DISTANCE; };
        if (std::none_of(unique.begin(), unique.end(), close)) {
            unique.push_back(p);
        }
    }
    return unique;
}

// The hull b2PolygonShape::Set builds from welded points, by the same steps (gift wrapping from the
// right-most point, collinear points left out), so that its checks below see Box2D's own vertices in
// Box2D's order. Empty when Box2D would find no hull or run out of vertices.
std::vector<b2Vec2> box2dHull(const std::vector<b2Vec2>& points) {
    std::size_t first = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].x > points[first].x || (points[i].x == points[first].x && points[i].y < points[first].y)) {
            first = i;
        }
    }
    std::vector<b2Vec2> hull;
    for (std::size_t current = first;;) {
        if (hull.size() >= b2_maxPolygonVertices) {
            return {};
        }
        hull.push_back(points[current]);
        std::size_t next = 0;
        for (std::size_t j = 1; j < points.size(); ++j) {
            if (next == current) {
                next = j;
                continue;
            }
            const b2Vec2 r = points[next] - hull.back();
            const b2Vec2 v = points[j] - hull.back();
            const float c = b2Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) {
                next = j;
            }
        }
        current = next;
        if (current == first) {
            return hull;
        }
    }
}

// The area as Box2D computes it for the centroid: triangles fanned from the first vertex.
float areaFromFirstVertex(const std::vector<b2Vec2>& hull) {
    float sum = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2 e1 = hull[i] - hull[0];
        const b2Vec2 e2 = (i + 1 < hull.size() ? hull[i + 1] : hull[0]) - hull[0];
        sum += 0.5f * b2Cross(e1, e2);
    }
    return sum;
}

bool edgesHaveLength(const std::vector<b2Vec2>& hull) {
    for (std::size_t i = 0; i < hull.size(); ++i) {
        if ((hull[(i + 1) % hull.size()] - hull[i]).LengthSquared() <= b2_epsilon * b2_epsilon) {
            return false;
        }
    }
    return true;
}

// Whether b2PolygonShape::Set accepts these points without an assertion.
bool box2dAccepts(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> welded = weld(points);
    std::vector<b2Vec2> hull = welded.size() < 3 ? std::vector<b2Vec2>() : box2dHull(welded);
    return hull.size() >= 3 && edgesHaveLength(hull) && areaFromFirstVertex(hull) >= MIN_POLYGON_AREA;
}

// The polygon's shape, or null with the reason why Box2D could not hold it.
std::unique_ptr<b2Shape> polygonShape(const ValueVector& pointTexts, float ptmRatio, std::string& problem) {
    const std::size_t count = pointTexts.size();
    if (count < 3 || count > b2_maxPolygonVertices) {
        problem = "polygon of " + std::to_string(count) + " vertices skipped";
        return nullptr;
    }
    std::vector<b2Vec2> points;
    for (const Value& text : pointTexts) {
        points.push_back(pointInMetres(text.asString(), ptmRatio));
    }
    if (!std::all_of(points.begin(), points.end(), isFinite)) {
        problem = "polygon with a point that is not a number skipped";
        return nullptr;
    }
    if (!std::all_of(points.begin(), points.end(), isInBounds)) {
        problem = "polygon beyond the world's bounds skipped";
        return nullptr;
    }
    if (!box2dAccepts(points)) {
        problem = "degenerate polygon skipped";
        return nullptr;
    }
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(points.data(), static_cast<int32>(points.size()));
    return shape;
}

std::unique_ptr<b2Shape> circleShape(const ValueMap& circle, float ptmRatio, std::string& problem) {
    const float radius = member(circle, "radius").asFloat() / ptmRatio;
    const b2Vec2 centre = pointInMetres(member(circle, "position").asString(), ptmRatio);
    if (!(std::isfinite(radius) && radius > 0) || !isFinite(centre)) {
        problem = "circle without a positive radius and a centre skipped";
        return nullptr;
    }
    if (radius > MAX_COORDINATE || !isInBounds(centre)) {
        problem = "circle beyond the world's bounds skipped";
        return nullptr;
    }
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_radius = radius;
    shape->m_p = centre;
    return shape;
}

// The material, sensor flag, filter and callback data that every shape of one file fixture shares.
struct Material {
    b2FixtureDef fixture;
    int callbackData = 0;
};

Material readMaterial(const ValueMap& fixture) {
    Material material;
    b2FixtureDef& def = material.fixture;
    def.filter.categoryBits = static_cast<uint16>(member(fixture, "filter_categoryBits").asInt());
    def.filter.maskBits = static_cast<uint16>(member(fixture, "filter_maskBits").asInt());
    def.filter.groupIndex = static_cast<int16>(member(fixture, "filter_groupIndex").asInt());
    def.friction = member(fixture, "friction").asFloat();
    def.density = member(fixture, "density").asFloat();
    def.restitution = member(fixture, "restitution").asFloat();
    def.isSensor = member(fixture, "isSensor").asBool();
    material.callbackData = member(fixture, "userdataCbValue").asInt();
    return material;
}

void appendFixture(PhysicsLoader::BodyDef& body, const Material& material, std::unique_ptr<b2Shape> shape) {
    auto record = std::make_unique<PhysicsLoader::FixtureDef>();
    record->fixture = material.fixture;
    record->callbackData = material.callbackData;
    record->shape = std::move(shape);
    record->fixture.shape = record->shape.get();
    body.append(std::move(record));
}

// Adds the file fixture's shapes to the body; the ones Box2D cannot hold are logged and left out.
void readFixture(PhysicsLoader::BodyDef& body, const std::string& bodyName, const ValueMap& fixture,
                 float ptmRatio) {
    const Material material = readMaterial(fixture);
    const std::string type = member(fixture, "fixture_type").asString();
    std::string problem;
    auto add = [&](std::unique_ptr<b2Shape> shape) {
        if (shape) {
            appendFixture(body, material, std::move(shape));
        } else {
            RKLog::line("PhysicsLoader::addShapesWithFile", "body " + bodyName + ": " + problem);
        }
    };
    if (type == "POLYGON") {
        for (const Value& polygon : member(fixture, "polygons").asValueVector()) {
            add(polygonShape(polygon.asValueVector(), ptmRatio, problem));
        }
    } else if (type == "CIRCLE") {
        add(circleShape(member(fixture, "circle").asValueMap(), ptmRatio, problem));
    }
}

std::unique_ptr<PhysicsLoader::BodyDef> readBody(const std::string& name, const ValueMap& body, float ptmRatio) {
    auto definition = std::make_unique<PhysicsLoader::BodyDef>();
    RKUtils::parsePositionString(member(body, "anchorpoint").asString(), definition->anchorPoint.x,
                                 definition->anchorPoint.y);
    for (const Value& fixture : member(body, "fixtures").asValueVector()) {
        readFixture(*definition, name, fixture.asValueMap(), ptmRatio);
    }
    return definition;
}

} // namespace

PhysicsLoader::BodyDef::~BodyDef() {
    while (fixtures) {
        fixtures = std::move(fixtures->next);
    }
}

void PhysicsLoader::BodyDef::append(std::unique_ptr<FixtureDef> fixture) {
    FixtureDef* added = fixture.get();
    if (_last) {
        _last->next = std::move(fixture);
    } else {
        fixtures = std::move(fixture);
    }
    _last = added;
}

PhysicsLoader* PhysicsLoader::getInstance() {
    static PhysicsLoader instance;
    return &instance;
}

bool PhysicsLoader::addShapesWithFile(const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        RKLog::line("PhysicsLoader::addShapesWithFile", "shape file not found: " + file);
        return false;
    }
    const ValueMap root = files->getValueMapFromFile(path);
    const double ratio = member(member(root, "metadata").asValueMap(), "ptm_ratio").asDouble();
    if (!(ratio > 0 && ratio <= std::numeric_limits<float>::max())) { // NaN fails too
        RKLog::line("PhysicsLoader::addShapesWithFile", "shape file without a usable ptm_ratio refused: " + file);
        return false;
    }
    const float ptmRatio = static_cast<float>(ratio);
    _ptmRatio = ptmRatio;
    for (const auto& [name, body] : member(root, "bodies").asValueMap()) {
        _bodies[name] = readBody(name, body.asValueMap(), ptmRatio);
    }
    return true;
}

void PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, uint16 categoryBits, uint16 maskBits,
                                      int16 groupIndex) {
    BodyDef* definition = body ? findBody(name) : nullptr;
    if (definition) {
        for (FixtureDef* f = definition->fixtures.get(); f; f = f->next.get()) {
            f->fixture.filter.categoryBits = categoryBits;
            f->fixture.filter.maskBits = maskBits;
            f->fixture.filter.groupIndex = groupIndex;
        }
    }
    createFixtures(body, definition, "PhysicsLoader::addFixturesToBody");
}

void PhysicsLoader::addFixturesToBodyWithFilter(b2Body* body, const std::string& name) {
    createFixtures(body, body ? findBody(name) : nullptr, "PhysicsLoader::addFixturesToBodyWithFilter");
}

void PhysicsLoader::createFixtures(b2Body* body, BodyDef* definition, const char* function) {
    if (!definition) {
        return;
    }
    // Box2D refuses new fixtures while the world steps (inside a contact callback).
    if (body->GetWorld()->IsLocked()) {
        RKLog::line(function, "the world is stepping; no fixtures added");
        return;
    }
    for (FixtureDef* f = definition->fixtures.get(); f; f = f->next.get()) {
        body->CreateFixture(&f->fixture);
    }
}

engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
    if (const BodyDef* definition = findBody(name)) {
        return definition->anchorPoint;
    }
    RKLog::line("PhysicsLoader::getAnchorPointForShape", "no shape named " + name);
    return engine::Vec2(0.5f, 0.5f);
}

const PhysicsLoader::BodyDef* PhysicsLoader::getBodyDef(const std::string& name) const {
    return findBody(name);
}

PhysicsLoader::BodyDef* PhysicsLoader::findBody(const std::string& name) const {
    auto it = _bodies.find(name);
    return it == _bodies.end() ? nullptr : it->second.get();
}

void PhysicsLoader::reset() {
    _bodies.clear();
}
