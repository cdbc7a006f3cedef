// The toy frame's items and the toys they give: bodies of the scene's physics world, pulled by the
// finger through a spring joint and left to fall into the tub.
#include "game/scenes/newborn/p006/P006.h"

#include "engine/core/Color.h"
#include "engine/events/Touch.h"
#include "framework/layout/PhysicsLoader.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

using engine::Vec2;

namespace {

// Gives each toy two linked halves, a sprite in the layout and a body in the physics world, and
// lets the world lead. Touching a frame item copies it into a toy, makes the body and hangs it on
// a mouse joint; finger moves only shift the joint's target. tick steps the world and writes body
// positions back to the sprites. Releasing destroys the joint, and gravity takes over. One joint
// is kept at a time, shared by items in the frame and toys in the tub.
constexpr const char* kTubShape = "world";
constexpr uint16 kCategory = 1;
constexpr uint16 kMask = 0xFFFF;
constexpr int16 kGroup = 0;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 10;

b2Vec2 toWorld(const Vec2& point) {
    // At 32 pixels a metre, say, a point 64 pixels along becomes 2; tick multiplies by the same
    // number on the way back.
    return {point.x / P006::PIXELS_PER_METRE, point.y / P006::PIXELS_PER_METRE};
}

// The pointer is the one createPhysicToy stored, so the cast holds only for nodes whose user data
// is that body.
b2Body* bodyOf(engine::Node* toy) { return static_cast<b2Body*>(toy->getUserData()); }

} // namespace

// ---- the world

void P006::initPhysicWorld() {
    _world = std::make_unique<b2World>(b2Vec2(0, -10));
    _world->SetAllowSleeping(true);
    _world->SetContinuousPhysics(true);
    _world->SetContactListener(this);
    PhysicsLoader* shapes = PhysicsLoader::getInstance();
    if (shapes->addShapesWithFile(SHAPES_FILE)) {
        // A default definition is a static body at the origin, so the tub's outline is placed in
        // the layout's own coordinates.
        b2BodyDef tub;
        _tubBody = _world->CreateBody(&tub);
        shapes->addFixturesToBody(_tubBody, kTubShape, kCategory, kMask, kGroup);
    } else {
        RKLog::line("initPhysicWorld", std::string("no tub without ") + SHAPES_FILE);
    }
    // Needed with or without the tub: its edges bound the toys, and grabToy uses its body as the
    // fixed end of the joint.
    addScreenBox();
}

// The visible screen in the layout's space, bottom edge at the visible bottom.
void P006::addScreenBox() {
    b2BodyDef box;
    box.position = toWorld(sceneJson->convertToNodeSpace(visibleOrigin));
    _screenBox = _world->CreateBody(&box);
    const float w = visibleSize.width / PIXELS_PER_METRE;
    const float h = visibleSize.height / PIXELS_PER_METRE;
    const b2Vec2 corners[] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    for (int side = 0; side < 4; ++side) {
        b2EdgeShape edge;
        // The corners are relative to the body; the modulo closes the ring, joining side 3 from
        // (0, 0) back to (0, h).
        edge.SetTwoSided(corners[side], corners[(side + 1) % 4]);
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.density = 0;
        fixture.filter.categoryBits = kCategory;
        fixture.filter.maskBits = kMask;
        fixture.filter.groupIndex = kGroup;
        _screenBox->CreateFixture(&fixture);
    }
}

void P006::tick(float dt) {
    _world->Step(dt, kVelocityIterations, kPositionIterations);
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        // The tub and the screen box carry no user data and are passed over. Rotation is not
        // copied, as the toys are created with it fixed.
        if (auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer)) {
            const b2Vec2& at = body->GetPosition();
            node->setPosition(Vec2(at.x * PIXELS_PER_METRE, at.y * PIXELS_PER_METRE));
        }
    }
}

void P006::createPhysicToy(RKSprite* toy) {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // The body starts at the sprite's place, so the toy must be positioned before this call, as
    // makeToy does.
    definition.position = toWorld(toy->getPosition());
    definition.fixedRotation = true;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(toy);
    b2Body* body = _world->CreateBody(&definition);
    toy->setUserData(body);
    const std::string shape = RKUtils::stringAddInt("Latex", toy->getTag(), 2);
    PhysicsLoader* shapes = PhysicsLoader::getInstance();
    // The fixtures give the body its mass, which grabToy reads, so they have to be added before
    // the toy is grabbed.
    shapes->addFixturesToBody(body, shape, kCategory, kMask, kGroup);
    // Moves the sprite's anchor to the one given for the shape, since tick puts that anchor on the
    // body's position.
    toy->setAnchorPoint(shapes->getAnchorPointForShape(shape));
}

// ---- the finger's spring

void P006::grabToy(RKSprite* toy, const Vec2& point) {
    // There is one _mouseJoint pointer, so an older joint must go first or it would stay in the
    // world with nothing to destroy it.
    removeMouseJoint();
    b2Body* body = bodyOf(toy);
    if (!body) {
        return;
    }
    b2MouseJointDef joint;
    joint.bodyA = _screenBox;
    joint.bodyB = body;
    joint.target = toWorld(point);
    joint.collideConnected = true;
    // The limit grows with mass, so a toy of mass 2 may be pulled twice as hard as one of mass 1
    // and follows the finger as readily.
    joint.maxForce = JOINT_FORCE_PER_MASS * body->GetMass();
    b2LinearStiffness(joint.stiffness, joint.damping, JOINT_FREQUENCY, JOINT_DAMPING, joint.bodyA, joint.bodyB);
    _mouseJoint = static_cast<b2MouseJoint*>(_world->CreateJoint(&joint));
    // The world lets resting bodies sleep, and a sleeping toy would not answer the pull.
    body->SetAwake(true);
}

void P006::aimMouseJoint(const Vec2& point) {
    if (_mouseJoint) {
        _mouseJoint->SetTarget(toWorld(point));
    }
}

void P006::removeMouseJoint() {
    if (_mouseJoint) {
        _world->DestroyJoint(_mouseJoint);
        // Nulled so that later aims and removals do nothing until the next grab.
        _mouseJoint = nullptr;
    }
}

Vec2 P006::fingerInLayout(const RKTouchEvent* event) const {
    if (event && event->touch) {
        return sceneJson->convertToNodeSpace(event->touch->getLocation());
    }
    return event ? Vec2(event->x, event->y) : Vec2();
}

// ---- the frame's items

void P006::initToyItems() {
    if (!_toyFrame) {
        return;
    }
    for (engine::Node* child : _toyFrame->getChildren()) {
        if (auto* item = dynamic_cast<RKSprite*>(child)) {
            initToyItem(item);
        }
    }
}

void P006::initToyItem(RKSprite* item) {
    // For an item, 1 means its toy is still to be given and 0 that it has been.
    item->setUserTag(1);
    makeDraggable(item, &P006::onToyItemTouchAble, &P006::onToyItemWillMoveTo, &P006::onToyItemToucheEnded);
}

bool P006::onToyItemTouchAble(engine::Node* node, RKTouchEvent* event) {
    auto* item = dynamic_cast<RKSprite*>(node);
    // Items answer only while the frame stands fully open, not during a slide.
    if (!item || !_frameOpen || !item->isEnabled()) {
        return false;
    }
    if (item->getUserTag() != 0) {
        const Vec2 point = fingerInLayout(event);
        RKSprite* toy = makeToy(item, point);
        if (toy) {
            // The body must exist before grabToy, which returns without a joint if it finds none.
            createPhysicToy(toy);
            grabToy(toy, point);
        }
        item->setUserTag(0);
        Common::sound.play("P006:latex");
    }
    return true;
}

// The copy keeps the item's name and tag and shows the toy's own picture, under the finger.
RKSprite* P006::makeToy(RKSprite* item, const Vec2& point) {
    auto* toy = dynamic_cast<RKSprite*>(item->clone(false, true));
    if (!toy) {
        RKLog::line("makeToy", "cannot copy " + item->getName());
        return nullptr;
    }
    toy->loadSpriteTextureRemoveSuffix("_", false);
    // createPhysicToy builds the shape name from this tag, so tag 3 asks for "Latex03".
    toy->setTag(item->getTag());
    toy->setScale(1.0f);
    toy->setPosition(point);
    sceneJson->addChild(toy, HELD_TOY_Z_ORDER);
    _toys.push_back(toy);
    makeDraggable(toy, &P006::onToyTouchAble, &P006::onToyWillMoveTo, &P006::onToyToucheEnded);
    // The item's release handler receives the item and not the toy, so the toy is remembered here.
    _currentToy = toy;
    return toy;
}

bool P006::onToyItemWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    auto* item = dynamic_cast<RKSprite*>(node);
    if (item && _frameOpen && item->isEnabled()) {
        // The item itself stays in the frame; the finger draws the new toy by the joint.
        aimMouseJoint(fingerInLayout(event));
    }
    return false;
}

void P006::onToyItemToucheEnded(engine::Node* node, RKTouchEvent*) {
    auto* item = dynamic_cast<RKSprite*>(node);
    if (!item || !item->isEnabled()) {
        return;
    }
    removeMouseJoint();
    // The toy button earns its star here, on the first toy let go, and judgeFinish has to follow
    // because no tool return is due.
    if (RKSprite* star = starOf(getTool(TOY_BUTTON_TAG)); star && !star->isVisible()) {
        star->setUserTag(1);
        star->setVisible(true);
    }
    judgeFinish();
    Common::sound.play("P006:falling");
    if (_currentToy) {
        _currentToy->setLocalZOrder(FREE_TOY_Z_ORDER);
    }
    // A used item stays disabled and grey, so it gives one toy.
    item->setEnabled(false, true);
    item->setColor(engine::Color3B::GRAY);
}

// ---- toys in the tub

bool P006::onToyTouchAble(engine::Node* node, RKTouchEvent* event) {
    auto* toy = dynamic_cast<RKSprite*>(node);
    if (!toy) {
        return false;
    }
    toy->setLocalZOrder(HELD_TOY_Z_ORDER);
    // The joint takes hold at the touched point, so the toy hangs from there and not from its
    // centre.
    grabToy(toy, fingerInLayout(event));
    Common::sound.play("P006:latex");
    return true;
}

bool P006::onToyWillMoveTo(engine::Node*, RKTouchEvent* event) {
    aimMouseJoint(fingerInLayout(event));
    return false;
}

void P006::onToyToucheEnded(engine::Node* node, RKTouchEvent*) {
    node->setLocalZOrder(FREE_TOY_Z_ORDER);
    // With the joint gone the toy falls freely, keeping the speed the drag gave it.
    removeMouseJoint();
    Common::sound.play("P006:falling");
}
