#pragma once

#include "engine/core/Vec2.h"

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>

// Collision shapes drawn in a shape editor, read from a property-list file once and added as fixtures
// to any number of Box2D bodies. Pixels in the file become metres by the file's "ptm_ratio"; anchor
// points are kept as the file gives them (normalised like a node's anchor point).
//
// A file whose ratio is missing, zero, negative or not finite is refused as a whole. Polygons that
// Box2D cannot hold (fewer than 3 or more than b2_maxPolygonVertices points, points that collapse
// onto a line or a point, or that are not finite) and circles without a positive finite radius are
// skipped, each with a log line; the rest of the file is read. Main thread only.
class PhysicsLoader {
public:
    // One fixture to create. The record owns its shape; the fixture definition points at it.
    struct FixtureDef {
        std::unique_ptr<FixtureDef> next;
        b2FixtureDef fixture;
        // The file's "userdataCbValue"; kept here, never given to Box2D.
        int callbackData = 0;
        std::unique_ptr<b2Shape> shape;
    };

    // One body of a file: its fixtures as a list in file order, and its anchor point.
    struct BodyDef {
        BodyDef() = default;
        BodyDef(const BodyDef&) = delete;
        BodyDef& operator=(const BodyDef&) = delete;
        // Unlinks the list one record at a time, so a long list cannot exhaust the stack.
        ~BodyDef();
        void append(std::unique_ptr<FixtureDef> fixture);

        std::unique_ptr<FixtureDef> fixtures;
        engine::Vec2 anchorPoint;

    private:
        FixtureDef* _last = nullptr;
    };

    // The ratio answered before any file is read: the shape editor's usual 32 pixels per metre.
    static constexpr float DEFAULT_PTM_RATIO = 32.0f;

    static PhysicsLoader* getInstance();

    PhysicsLoader(const PhysicsLoader&) = delete;
    PhysicsLoader& operator=(const PhysicsLoader&) = delete;

    // Adds the file's bodies, replacing those of the same names, and takes its ratio. False, with
    // nothing changed, when the file cannot be read or its ratio is unusable.
    bool addShapesWithFile(const std::string& file);
    // Writes the filter into every stored fixture of the body (they keep it for later calls), then
    // creates the fixtures on the body. An unknown name or a null body adds nothing.
    void addFixturesToBody(b2Body* body, const std::string& name, uint16 categoryBits, uint16 maskBits,
                           int16 groupIndex);
    // Creates the fixtures with the filters as stored.
    void addFixturesToBodyWithFilter(b2Body* body, const std::string& name);
    // (0.5, 0.5), with a log line, for a name that was never read.
    engine::Vec2 getAnchorPointForShape(const std::string& name) const;
    float getPtmRatio() const { return _ptmRatio; }
    // The stored body, or null.
    const BodyDef* getBodyDef(const std::string& name) const;
    // Frees every body with its fixtures and shapes.
    void reset();

private:
    PhysicsLoader() = default;

    void createFixtures(b2Body* body, BodyDef* definition, const char* function);
    BodyDef* findBody(const std::string& name) const;

    std::map<std::string, std::unique_ptr<BodyDef>> _bodies;
    float _ptmRatio = DEFAULT_PTM_RATIO;
};
