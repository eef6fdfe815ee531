#!/usr/bin/python3
"""Writes the game's authored content from the tables below, so that every level scene, ghost
template and motion stays built the same way:

  resources/Catalogues/GhostsData.asset, TriggerData.asset   the ghost kinds and the trigger ids
  resources/Ghosts/<Kind>.prefab                             one template per ghost kind
  resources/Motion/*.asset                                   state machines and their clips
  resources/Transition.prefab, Transition/*.asset            the curtain between scenes
  resources/Levels/LevelData.asset                           the level list
  resources/Parents/Corner.prefab                            the parents' corner, opened from the menu
  scenes/<Level scenes>.scene, Menu.scene, Closing.scene

Run from anywhere: /usr/bin/python3 tools/levels/make_levels.py
The output is committed; edit the tables here and run again rather than editing the files.

World units: every scene's camera shows 19.2 x 10.8 units (orthographic size 5.4), so the 1920 x
1080 art drawn at 100 pixels a unit fills the view.
"""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
RES = os.path.join(CONTENT, "resources")
SCENES = os.path.join(CONTENT, "scenes")

PPU = 100  # pixels per world unit of the places and hiding places
VIEW_HALF_HEIGHT = 5.4

# Trigger ids: the moments the content fires (kept stable; names are for people).
TRIGGERS = [
    ("Appear", "a17962f3-34c2-4649-825d-bf6a2acd8618"),
    ("Win", "8e218335-a65c-4000-8057-f523fd15e228"),
    ("Fail", "fe454f1d-7e88-4420-8106-78bb0763d450"),
    ("Hide", "5a79e9a5-fc09-4cfd-8922-4f8635bf6fdd"),
    ("Tap", "0b1937bb-e748-431d-bab2-b187da6bc50c"),
    ("Found", "f8832950-e811-4180-b264-954ac2459855"),
    ("LanternGo", "b9bd09df-bae9-4f4f-b84c-198a0d96deec"),
    ("LanternSwing", "9d2a680b-6b29-4006-a044-e977dff71b8e"),
    ("LevelDone", "562884d5-1cb8-4ffc-b1a5-454ec34638f3"),
    ("Leave", "9e0d5cc6-2e20-4b76-b897-e6b0819c65d7"),
    ("MenuShow", "7409ef55-a21c-40cb-b8f5-70a8d876e7d1"),
]
T = {name: uid for name, uid in TRIGGERS}

# Ghost kinds: (name, id). The first three ids predate the others and stay as they were.
GHOSTS = [
    ("Blob", "74efc8dc-6938-438d-a603-624e5d7e9fda"),
    ("Sheet", "1466c85b-90bf-4bda-9150-b40fd6e22519"),
    ("Star", "5e59e5dc-0c2f-48f9-b250-6877ed92558e"),
    ("Cat", "ad26ef96-e895-4379-93e0-1695799ea13a"),
    ("Hat", "871cda90-8900-4ea2-ba17-eac267c9c27f"),
    ("Tail", "b9552263-b41d-4a49-af1d-68167d81e0f9"),
    ("Box", "55a6227e-c2dc-49db-bed3-a3b0ba61d5a7"),
    ("Horns", "0b4d57c7-5188-4a3f-9a21-e1bd21f08611"),
    ("Cloud", "2ed4a528-3164-42f8-972b-08bcc4e87946"),
    ("Drop", "7487cfd7-60a2-4532-adec-98dc8ffd9579"),
]
G = {name: uid for name, uid in GHOSTS}

# Hiding-place pictures per place: name -> (width, height) in pixels.
PICTURES = {
    "Bedroom": {"Wardrobe": (320, 360), "ToyBox": (300, 280), "Curtain": (280, 340)},
    "Kitchen": {"Cupboard": (260, 290), "Pot": (280, 260), "Drawer": (280, 240)},
    "Garden": {"Bush": (320, 260), "FlowerPot": (280, 280), "Basket": (300, 250)},
    "Attic": {"Trunk": (300, 270), "Box": (280, 280), "Clock": (220, 380)},
}

# The level list. Each scene: its place, its layout (rows of hiding-place x positions with the row's
# y) and scale, the pictures in order, and hiding places that must hold a given kind.
LEVELS = [
    {   # 4 hiding places; only two kinds, so a specified kind is always made
        "ghosts": ["Blob", "Sheet"],
        "scenes": [
            {"name": "Bedroom", "place": "Bedroom", "scale": 1.0, "rows": [(-2.0, [-6.0, -2.0, 2.0, 6.0])],
             "pictures": ["Wardrobe", "ToyBox", "Curtain", "ToyBox"], "specified": {0: "Sheet"}},
            {"name": "Garden", "place": "Garden", "scale": 1.0, "rows": [(-2.4, [-6.2, -2.1, 2.1, 6.2])],
             "pictures": ["Bush", "FlowerPot", "Basket", "Bush"]},
        ],
    },
    {   # 6
        "ghosts": ["Blob", "Sheet", "Star", "Cat", "Hat"],
        "scenes": [
            {"name": "Kitchen", "place": "Kitchen", "scale": 0.9, "rows": [(1.2, [-5.6, 0.0, 5.6]), (-2.8, [-5.6, 0.0, 5.6])],
             "pictures": ["Cupboard", "Pot", "Cupboard", "Drawer", "Pot", "Drawer"]},
            {"name": "Attic", "place": "Attic", "scale": 0.9, "rows": [(1.0, [-5.4, 0.2, 5.6]), (-2.9, [-5.8, -0.2, 5.4])],
             "pictures": ["Trunk", "Clock", "Box", "Box", "Trunk", "Clock"]},
        ],
    },
    {   # 8
        "ghosts": [],
        "scenes": [
            {"name": "Bedroom2", "place": "Bedroom", "scale": 0.8,
             "rows": [(1.2, [-6.6, -2.2, 2.2, 6.6]), (-2.8, [-6.6, -2.2, 2.2, 6.6])],
             "pictures": ["Curtain", "Wardrobe", "Wardrobe", "Curtain", "ToyBox", "ToyBox", "ToyBox", "ToyBox"]},
            {"name": "Garden2", "place": "Garden", "scale": 0.8,
             "rows": [(1.0, [-6.6, -2.2, 2.2, 6.6]), (-2.9, [-6.6, -2.2, 2.2, 6.6])],
             "pictures": ["FlowerPot", "Bush", "Basket", "FlowerPot", "Bush", "Basket", "Bush", "Basket"]},
        ],
    },
    {   # 12
        "ghosts": [],
        "scenes": [
            {"name": "Kitchen2", "place": "Kitchen", "scale": 0.66,
             "rows": [(2.2, [-6.9, -2.3, 2.3, 6.9]), (-0.6, [-6.9, -2.3, 2.3, 6.9]), (-3.4, [-6.9, -2.3, 2.3, 6.9])],
             "pictures": ["Cupboard", "Cupboard", "Cupboard", "Cupboard", "Pot", "Drawer", "Drawer", "Pot",
                          "Drawer", "Pot", "Pot", "Drawer"]},
            {"name": "Attic2", "place": "Attic", "scale": 0.66,
             "rows": [(2.2, [-6.9, -2.3, 2.3, 6.9]), (-0.6, [-6.9, -2.3, 2.3, 6.9]), (-3.4, [-6.9, -2.3, 2.3, 6.9])],
             "pictures": ["Clock", "Trunk", "Trunk", "Clock", "Box", "Box", "Box", "Box",
                          "Trunk", "Clock", "Clock", "Trunk"]},
        ],
    },
]

# Clip indices of Banks/SoundClips (Audio/README.md lists them; new clips only ever go at the end).
CLIP = {"TryAgain": 6, "TapRefused": 7, "LevelDone": 8,
        **{f"Ghost{kind}": 9 + i for i, kind in enumerate(sorted(G))},
        **{f"Music{p}": 19 + i for i, p in enumerate(["Bedroom", "Kitchen", "Garden", "Attic", "Menu", "Closing"])},
        **{f"Ambience{p}": 25 + i for i, p in enumerate(["Bedroom", "Kitchen", "Garden", "Attic"])}}
SOURCE_EFFECTS = {"item": "Banks/SoundSources", "trigger": "Effects", "index": 0}
MUSIC_VOLUME = 0.6  # as the Music source of the banks
AMBIENCE_VOLUME = 0.6
MUSIC_FADE_SECONDS = 1.5  # the loops start mid-phrase: a fade in hides the first sample's tail

CLOSING_SCENE = "Closing"
MENU_SCENE = "Menu"

# Drawing order (sortingOrder within the default layer; the transition screen is far above).
ORDER_BACKGROUND = 0
ORDER_PLACE = 10
ORDER_GHOST = 20
ORDER_SPARKLE = 25
ORDER_LANTERN = 30
ORDER_BUTTON = 40

# Motion, in seconds.
APPEAR_SECONDS = 0.4
WIN_SECONDS = 0.8
FAIL_SECONDS = 0.6
LANTERN_SPEED = 6.0  # units a second: a crossing takes about three seconds


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


class Ids:
    """Local ids of one file."""

    def __init__(self):
        self.next = 1

    def __call__(self):
        value = self.next
        self.next += 1
        return value


def r(value):
    return round(value, 4)


def obj(ids, name, position=None, scale=None, euler=None, components=(), children=(), active=True, oid=None):
    node = {"id": oid if oid is not None else ids(), "name": name}
    if not active:
        node["active"] = False
    transform = {}
    if position is not None:
        transform["position"] = [r(v) for v in position]
    if euler is not None:
        transform["euler"] = [r(v) for v in euler]
    if scale is not None:
        transform["scale"] = [r(v) for v in scale]
    if transform:
        node["transform"] = transform
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def comp(ids, type_name, fields=None, cid=None):
    c = {"id": cid if cid is not None else ids(), "type": type_name}
    if fields:
        c["fields"] = fields
    return c


def sprite(ids, picture, ppu, order, pivot=None, color=None):
    fields = {"sprite": picture, "pixelsPerUnit": ppu, "sortingOrder": order}
    if pivot is not None:
        fields["pivot"] = pivot
    if color is not None:
        fields["color"] = color
    return comp(ids, "SpriteRenderer", fields)


def select(target, *trigger_names, condition=None, seconds=None):
    s = {"from": target, "triggerSelected": [T[n] for n in trigger_names]}
    if condition is not None:
        s["typeCondition"] = condition
    if seconds is not None:
        s["min"] = seconds
    return s


def entry(trigger_name, events=(), triggers=()):
    e = {"idTriggerType": T[trigger_name]}
    if triggers:
        e["triggers"] = list(triggers)
    if events:
        e["events"] = list(events)
    return e


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def anim(item, trigger):
    return {"item": item, "trigger": trigger}


def sound(name, index=None):
    """A pick of a clip from the sound bank, played on the effects source."""
    return {"play": {"item": "Banks/SoundClips", "trigger": name, "index": CLIP[name] if index is None else index}}


def sound_record(name):
    return {"_name": name, **sound(name), "with": SOURCE_EFFECTS}


# ---------------------------------------------------------------------------------------------
# Motion: clips and state machines


def curve(path, type_name, field, keys):
    return {"path": path, "type": type_name, "field": field,
            "curve": {"keys": [{"time": r(t), "value": r(v)} for t, v in keys]}}


def clip(length, loop, curves, events=()):
    fields = {"length": length, "loop": loop, "curves": curves}
    if events:
        fields["events"] = list(events)
    return {"type": "AnimationClip", "fields": fields}


def pose_curves(keys_by_channel):
    """Body and sparkle channels of a ghost clip; every clip writes all of them, so each state
    holds a whole pose whatever came before."""
    channels = [
        ("Body", "localScale.x"), ("Body", "localScale.y"), ("Body", "localPosition.y"),
        ("Body", "localEulerAngles.z"), ("Sparkles", "localScale.x"), ("Sparkles", "localScale.y"),
    ]
    return [curve(path, "Transform", field, keys_by_channel[(path, field)]) for path, field in channels]


def ghost_motion():
    still = lambda v, length=1.0: [(0, v), (length, v)]
    hidden = pose_curves({
        ("Body", "localScale.x"): still(0), ("Body", "localScale.y"): still(0),
        ("Body", "localPosition.y"): still(0), ("Body", "localEulerAngles.z"): still(0),
        ("Sparkles", "localScale.x"): still(0), ("Sparkles", "localScale.y"): still(0)})
    a = APPEAR_SECONDS
    appear = pose_curves({  # squash and stretch out of the hollow
        ("Body", "localScale.x"): [(0, 0.2), (a * 0.35, 1.25), (a * 0.65, 0.88), (a, 1.0)],
        ("Body", "localScale.y"): [(0, 0.2), (a * 0.35, 0.72), (a * 0.65, 1.18), (a, 1.0)],
        ("Body", "localPosition.y"): [(0, -0.3), (a * 0.5, 0.25), (a, 0)],
        ("Body", "localEulerAngles.z"): still(0, a),
        ("Sparkles", "localScale.x"): still(0, a), ("Sparkles", "localScale.y"): still(0, a)})
    shown = pose_curves({  # a gentle breath while waiting
        ("Body", "localScale.x"): [(0, 1.0), (0.6, 1.03), (1.2, 1.0)],
        ("Body", "localScale.y"): [(0, 1.0), (0.6, 0.97), (1.2, 1.0)],
        ("Body", "localPosition.y"): [(0, 0), (0.6, 0.06), (1.2, 0)],
        ("Body", "localEulerAngles.z"): still(0, 1.2),
        ("Sparkles", "localScale.x"): still(0, 1.2), ("Sparkles", "localScale.y"): still(0, 1.2)})
    w = WIN_SECONDS
    win = pose_curves({  # spin, grow and float up with sparkles
        ("Body", "localScale.x"): [(0, 1.0), (w * 0.5, 1.35), (w, 1.1)],
        ("Body", "localScale.y"): [(0, 1.0), (w * 0.5, 1.35), (w, 1.1)],
        ("Body", "localPosition.y"): [(0, 0), (w * 0.5, 0.9), (w, 0.45)],
        ("Body", "localEulerAngles.z"): [(0, 0), (w * 0.75, 360), (w, 360)],
        ("Sparkles", "localScale.x"): [(0, 0), (w * 0.4, 1.2), (w, 0.9)],
        ("Sparkles", "localScale.y"): [(0, 0), (w * 0.4, 1.2), (w, 0.9)]})
    found = pose_curves({  # floats above its hiding place, found for good
        ("Body", "localScale.x"): still(1.1, 1.6), ("Body", "localScale.y"): still(1.1, 1.6),
        ("Body", "localPosition.y"): [(0, 0.45), (0.8, 0.6), (1.6, 0.45)],
        ("Body", "localEulerAngles.z"): [(0, 360), (0.8, 366), (1.6, 360)],
        ("Sparkles", "localScale.x"): [(0, 0.9), (0.8, 0.7), (1.6, 0.9)],
        ("Sparkles", "localScale.y"): [(0, 0.9), (0.8, 0.7), (1.6, 0.9)]})
    f = FAIL_SECONDS
    fail = pose_curves({  # a shrug, then slide back into hiding
        ("Body", "localScale.x"): [(0, 1.0), (f * 0.25, 1.12), (f * 0.5, 1.0), (f, 0.3)],
        ("Body", "localScale.y"): [(0, 1.0), (f * 0.25, 0.9), (f * 0.5, 1.0), (f, 0.0)],
        ("Body", "localPosition.y"): [(0, 0), (f * 0.5, 0.05), (f, -0.6)],
        ("Body", "localEulerAngles.z"): [(0, 0), (f * 0.17, -12), (f * 0.34, 12), (f * 0.5, 0), (f, 0)],
        ("Sparkles", "localScale.x"): still(0, f), ("Sparkles", "localScale.y"): still(0, f)})
    with_end = lambda seconds: [{"time": seconds, "functionName": "OnAnimationEnd"}]
    clips = {
        "Ghost/Hidden": clip(1.0, True, hidden),
        "Ghost/Appear": clip(a, False, appear, with_end(a)),
        "Ghost/Shown": clip(1.2, True, shown),
        "Ghost/Win": clip(w, False, win, with_end(w)),
        "Ghost/Found": clip(1.6, True, found),
        "Ghost/Fail": clip(f, False, fail, with_end(f)),
    }
    on = lambda param: [{"mode": "If", "parameter": param}]
    done = lambda dest: {"destination": dest, "hasExitTime": True, "exitTime": 1}
    controller = {"type": "AnimationController", "fields": {
        "parameters": [{"name": "Appear", "type": 9}, {"name": "Win", "type": 9}, {"name": "Fail", "type": 9}],
        "layers": [{"name": "Base", "defaultState": "Hidden", "states": [
            {"name": "Hidden", "motion": "Motion/Ghost/Hidden",
             "transitions": [{"destination": "Appear", "conditions": on("Appear")}]},
            {"name": "Appear", "motion": "Motion/Ghost/Appear", "transitions": [done("Shown")]},
            {"name": "Shown", "motion": "Motion/Ghost/Shown",
             "transitions": [{"destination": "Win", "conditions": on("Win")},
                             {"destination": "Fail", "conditions": on("Fail")}]},
            {"name": "Win", "motion": "Motion/Ghost/Win", "transitions": [done("Found")]},
            {"name": "Found", "motion": "Motion/Ghost/Found"},
            {"name": "Fail", "motion": "Motion/Ghost/Fail", "transitions": [done("Hidden")]},
        ]}]}}
    return clips, controller


def place_motion():
    wobble = clip(0.36, False, [curve("Art", "Transform", "localEulerAngles.z",
                                      [(0, 0), (0.08, -7), (0.18, 6), (0.28, -3), (0.36, 0)])])
    controller = {"type": "AnimationController", "fields": {
        "parameters": [{"name": "Wobble", "type": 9}],
        "layers": [{"name": "Base", "defaultState": "Still", "states": [
            {"name": "Still", "length": 1, "loop": True,
             "transitions": [{"destination": "Wobble", "conditions": [{"mode": "If", "parameter": "Wobble"}]}]},
            {"name": "Wobble", "motion": "Motion/Place/Wobble",
             "transitions": [{"destination": "Still", "hasExitTime": True, "exitTime": 1},
                             {"destination": "Wobble", "conditions": [{"mode": "If", "parameter": "Wobble"}]}]},
        ]}]}}
    return {"Place/Wobble": wobble}, controller


def loop_controller(state, motion):
    return {"type": "AnimationController", "fields": {"layers": [
        {"name": "Base", "defaultState": state, "states": [{"name": state, "motion": motion}]}]}}


def small_motions():
    clips = {
        # the next-level button breathes so that it is seen
        "Pulse/Pulse": clip(1.0, True, [
            curve("", "Transform", "localScale.x", [(0, 1), (0.5, 1.1), (1, 1)]),
            curve("", "Transform", "localScale.y", [(0, 1), (0.5, 1.1), (1, 1)])]),
        # the menu's button breathes (canvas units)
        "Breathe/Breathe": clip(1.2, True, [
            curve("", "AnchoredRect", "sizeDelta.x", [(0, 380), (0.6, 410), (1.2, 380)]),
            curve("", "AnchoredRect", "sizeDelta.y", [(0, 380), (0.6, 410), (1.2, 380)])]),
        # stars of the closing scene
        "Twinkle/Twinkle": clip(1.4, True, [
            curve("", "Transform", "localScale.x", [(0, 0.6), (0.7, 1.15), (1.4, 0.6)]),
            curve("", "Transform", "localScale.y", [(0, 0.6), (0.7, 1.15), (1.4, 0.6)]),
            curve("", "Transform", "localEulerAngles.z", [(0, 0), (1.4, 72)])]),
        # ghosts of the closing scene hop and sway
        "Dance/Dance": clip(1.2, True, [
            curve("Body", "Transform", "localPosition.y", [(0, 0), (0.3, 0.7), (0.6, 0), (0.9, 0.35), (1.2, 0)]),
            curve("Body", "Transform", "localScale.y", [(0, 0.9), (0.15, 1.1), (0.6, 0.9), (0.75, 1.05), (1.2, 0.9)]),
            curve("Body", "Transform", "localEulerAngles.z", [(0, -8), (0.6, 8), (1.2, -8)])]),
        # the menu's title floats (canvas units, y down)
        "Float/Float": clip(3.0, True, [
            curve("", "AnchoredRect", "anchoredPosition.y", [(0, 0), (1.5, 14), (3.0, 0)])]),
    }
    controllers = {
        "Pulse": loop_controller("Pulse", "Motion/Pulse/Pulse"),
        "Twinkle": loop_controller("Twinkle", "Motion/Twinkle/Twinkle"),
        "Dance": loop_controller("Dance", "Motion/Dance/Dance"),
        "Float": loop_controller("Float", "Motion/Float/Float"),
        "Breathe": loop_controller("Breathe", "Motion/Breathe/Breathe"),
    }
    return clips, controllers


# ---------------------------------------------------------------------------------------------
# Ghost templates


GHOST_PPU = 150  # a ghost stands about 1.7 units tall: it fills a hollow and peeks out of it
# Ghosts are drawn for full-size hiding places; smaller ones take a ghost a little larger than
# their own scale, so that it still reads from across the room.
GHOST_SCALE_PER_PLACE_SCALE = 1.15


def ghost_template(kind):
    ids = Ids()
    root_id, ghost_id, inter_id, machine_id, voice_id = ids(), ids(), ids(), ids(), ids()
    sparkles = [obj(ids, "Sparkle", position=(x, y, 0), scale=(s, s, 1),
                    components=[sprite(ids, "Art/Effects/Sparkle", 128, ORDER_SPARKLE)])
                for x, y, s in ((-0.85, 0.5, 0.7), (0.9, 0.9, 0.55), (0.1, 1.6, 0.45))]
    body = obj(ids, "Body", children=[
        obj(ids, "Picture", position=(0, 0.85, 0),
            components=[sprite(ids, "Art/Ghosts/" + kind, GHOST_PPU, ORDER_GHOST)])])
    root = obj(ids, kind, oid=root_id, components=[
        comp(ids, "Orvelle.Gloamward.Ghost", {
            "onTouch": [select(inter_id, "Appear")],
            "onWin": [select(inter_id, "Win")],
            "onFail": [select(inter_id, "Fail")]}, cid=ghost_id),
        comp(ids, "Orvelle.Gloamward.TriggerInteraction", {"interactions": [
            entry("Appear", triggers=[anim(root_id, "Appear")], events=[call(voice_id, "Play")]),
            entry("Win", triggers=[anim(root_id, "Win")]),
            entry("Fail", triggers=[anim(root_id, "Fail")])]}, cid=inter_id),
        comp(ids, "AnimationStateMachine", {"controller": "Motion/Ghost"}, cid=machine_id),
        # its own little sound as it pops out
        comp(ids, "Orvelle.Tools.SoundEmitter", {"playMode": 0, "resource": [sound_record("Ghost" + kind)]},
             cid=voice_id),
    ], children=[body, obj(ids, "Sparkles", scale=(0, 0, 1), children=sparkles)])
    return {"root": root}


# ---------------------------------------------------------------------------------------------
# Scenes


def camera(ids):
    return obj(ids, "Main Camera", position=(0, 0, -10), components=[comp(ids, "Camera", {
        "projection": 1, "orthographicSize": VIEW_HALF_HEIGHT,
        "backgroundColor": {"r": 0.1, "g": 0.08, "b": 0.2, "a": 1}})])


def input_manager(ids):
    return obj(ids, "Input", components=[comp(ids, "Orvelle.Tools.TouchEventManager")])


def transition(ids):
    # Found in place when a run starts here; a second copy removes itself.
    return {"id": ids(), "template": "Transition"}


def background(ids, picture):
    return obj(ids, "Background", position=(0, 0, 5),
               components=[sprite(ids, picture, PPU, ORDER_BACKGROUND)])


def touch_button(ids, name, picture, ppu, position, events, radius, active=True, extra=(), motion=None):
    """A picture in the world that the finger presses: its relay fires its own interaction,
    whose events do the work."""
    oid, inter = ids(), ids()
    components = [sprite(ids, picture, ppu, ORDER_BUTTON),
                  comp(ids, "CircleCollider2D", {"radius": radius}),
                  comp(ids, "Orvelle.Gloamward.TriggerInteraction",
                       {"interactions": [entry("Tap", events=events(oid))]}, cid=inter),
                  comp(ids, "Orvelle.Gloamward.OnTouch", {"onPress": [select(inter, "Tap")]})]
    if motion:
        components.append(comp(ids, "AnimationStateMachine", {"controller": motion}))
    components.extend(extra)
    return obj(ids, name, position=position, components=components, active=active, oid=oid)


def back_to_menu(ids):
    """The small back button at the top left, and the back key, both to the menu."""
    loader = ids()
    button = touch_button(
        ids, "Back", "Art/Menu/Back", PPU, (-8.6, 4.4, -1), lambda me: [call(loader, "Load")], radius=0.9,
        extra=[comp(ids, "Orvelle.Tools.LoadScene", {"sceneToLoad": MENU_SCENE, "useTransition": True},
                    cid=loader)])
    keys = obj(ids, "Back Key", components=[
        comp(ids, "Orvelle.Gloamward.HomeButton", {"onPressBack": [call(loader, "Load")]})])
    return [button, keys]


def hiding_place(ids, place, picture, name, position, scale, specified):
    width, height = PICTURES[place][picture]
    w, h = width / PPU, height / PPU
    oid, ghost_id, inter_id = ids(), ids(), ids()
    closed_id, open_id, sparkle_id, burst_id = ids(), ids(), ids(), ids()
    art = f"Art/HidingPlaces/{place}/{picture}"
    place_fields = {
        # the ghost stands in the hollow, its feet a little below the picture's middle
        "hotspot": [0, r(-0.22 * h * scale), -0.5],
        # the ghost grows and shrinks with the hiding places of its scene, so it fits their hollows
        "ghostScale": r(min(1.0, scale * GHOST_SCALE_PER_PLACE_SCALE)),
        "onWin": [select(inter_id, "Found")],
        "onFail": [select(inter_id, "Hide")],
    }
    if specified:
        place_fields["specifyGhost"] = True
        place_fields["idGhost"] = G[specified]
    children = [
        obj(ids, "Art", children=[
            obj(ids, "Closed", oid=closed_id, components=[sprite(ids, art + "-closed", PPU, ORDER_PLACE)]),
            obj(ids, "Open", oid=open_id, active=False,
                components=[sprite(ids, art + "-open", PPU, ORDER_PLACE)])]),
        obj(ids, "Found", oid=sparkle_id, active=False, position=(w * 0.38, h * 0.4, -0.6),
            components=[sprite(ids, "Art/Effects/Star", 160, ORDER_SPARKLE),
                        comp(ids, "AnimationStateMachine", {"controller": "Motion/Twinkle"})]),
    ]
    components = [
        # a little larger than the drawing, so that a small finger near the edge still counts
        comp(ids, "BoxCollider2D", {"size": [r(w * 1.1), r(h * 1.1)]}),
        comp(ids, "Orvelle.Gloamward.ObjectGhost", place_fields, cid=ghost_id),
        comp(ids, "Orvelle.Gloamward.TriggerInteraction", {"interactions": [
            entry("Tap", triggers=[anim(oid, "Wobble")], events=[
                call(ghost_id, "TriggerGhost"), call(open_id, "SetActive", True), call(closed_id, "SetActive", False)]),
            entry("Hide", events=[call(open_id, "SetActive", False), call(closed_id, "SetActive", True)]),
            entry("Found", events=[call(sparkle_id, "SetActive", True), call(burst_id, "Play")]),
        ]}, cid=inter_id),
        # a burst of stars from the pooled effects when the pair is found
        comp(ids, "Orvelle.Tools.FxController", {"playMode": 2, "resources": [
            {"particles": "Effects/StarBurst", "offset": [0, r(0.2 * h * scale), -1]}]}, cid=burst_id),
        comp(ids, "Orvelle.Gloamward.OnTouch", {"onPress": [select(inter_id, "Tap")]}),
        comp(ids, "AnimationStateMachine", {"controller": "Motion/Place"}),
    ]
    return obj(ids, name, position=(position[0], position[1], 0), scale=(scale, scale, 1),
               components=components, children=children, oid=oid)


def place_names(pictures):
    """Each place's object name: its picture's, numbered in reading order where the scene has the
    picture more than once, so that the events file and the focus ring name every place apart."""
    seen = {}
    names = []
    for picture in pictures:
        seen[picture] = seen.get(picture, 0) + 1
        names.append(f"{picture} {seen[picture]}" if pictures.count(picture) > 1 else picture)
    return names


def lantern(ids, line_start):
    """A little ghost with a lantern that crosses the sky along the track, once per step."""
    line_id, body_id, follower_id = ids(), ids(), ids()
    y = line_start[1]
    nodes = [
        {"position": [-7.2, y, 0], "tangentRight": [-4.0, y + 0.9, 0]},
        {"position": [0.0, y - 0.2, 0], "tangentLeft": [-3.2, y - 1.1, 0], "tangentRight": [3.2, y + 0.7, 0]},
        {"position": [8.4, y, 0], "tangentLeft": [4.6, y - 0.9, 0]},
    ]
    track = obj(ids, "Track", components=[comp(ids, "Orvelle.Utils.Line", {
        "nodes": nodes, "breakPrecision": 25, "addToGlobalLine": False}, cid=line_id)])
    walker = obj(ids, "Lantern", position=(-7.2, y, -0.8), components=[
        comp(ids, "Orvelle.Utils.LineFollower", {
            "speed": LANTERN_SPEED, "selfOrientation": True, "rendererToReverse": body_id,
            "useGlobalLine": False, "line": line_id}, cid=follower_id),
    ], children=[obj(ids, "Body", oid=body_id, children=[
        obj(ids, "Ghost", components=[sprite(ids, "Art/Ghosts/Hat", 300, ORDER_LANTERN)]),
        obj(ids, "Light", position=(0.45, -0.3, -0.1), components=[
            sprite(ids, "Art/Effects/Sparkle", 180, ORDER_LANTERN + 1),
            comp(ids, "AnimationStateMachine", {"controller": "Motion/Twinkle"})]),
    ])])
    return [track, walker], follower_id


def level_scene(scene, last):
    ids = Ids()
    place = scene["place"]
    positions = [(x, y) for y, xs in scene["rows"] for x in xs]
    pictures = scene["pictures"]
    assert len(positions) == len(pictures), scene["name"]
    count = len(positions)
    assert count % 2 == 0 and 4 <= count <= 12, scene["name"]
    specified = scene.get("specified", {})

    names = place_names(pictures)
    places = [hiding_place(ids, place, pictures[i], names[i], positions[i], scene["scale"], specified.get(i))
              for i in range(count)]
    room = obj(ids, "Room", children=[background(ids, f"Art/Places/{place}"),
                                      obj(ids, "HidingPlaces", children=places)])
    track_objects, follower = lantern(ids, (-7.2, 4.35))

    # The next-level button: appears with the last step. Past the last level it leads to the end.
    loader = ids()
    if last:
        loader_comp = comp(ids, "Orvelle.Tools.LoadScene", {"sceneToLoad": CLOSING_SCENE, "useTransition": True},
                           cid=loader)
        leave = call(loader, "Load")
    else:
        loader_comp = comp(ids, "Orvelle.Gloamward.LoadLevel", {"toDo": 1}, cid=loader)
        leave = call(loader, "OnClickEvent")
    next_button = touch_button(
        ids, "Next", "Art/Menu/Play", PPU, (0, -0.4, -2),
        lambda me: [leave, call(me, "SetActive", False)],  # one press only: a second would skip a level
        radius=1.75, active=False, extra=[loader_comp], motion="Motion/Pulse")

    # Progression: the lantern sets out at the start and swings back after every won pair; once
    # it has come in after the last pair, the next-level button shows.
    steps_id, fanfare_id = ids(), ids()
    pairs = count // 2
    progression = [{"progression": 0, "selections": [select(steps_id, "LanternGo")]}]
    for k in range(1, pairs):
        progression.append({"progression": (2 * k * 100) // count, "selections": [select(steps_id, "LanternSwing")]})
    progression.append({"progression": 100, "selections": [select(steps_id, "LevelDone")]})

    manager = obj(ids, "Level", components=[
        comp(ids, "Orvelle.Gloamward.LevelManager", {
            "progression": progression,
            # two different peeks, so the first and second tap of a pair are told apart
            "select1": sound("PeekFirst", 3),
            "select2": sound("PeekSecond", 4),
            "win": sound("PairWon", 5),
            "fail": sound("TryAgain"),
            "refused": sound("TapRefused"),
        }),
        # the last pair's chime gives way to the fanfare
        comp(ids, "Orvelle.Tools.SoundEmitter", {"playMode": 0, "resource": [sound_record("LevelDone")]},
             cid=fanfare_id),
        comp(ids, "Orvelle.Gloamward.TriggerInteraction", {"interactions": [
            entry("LanternGo", events=[call(follower, "StartMove")]),
            entry("LanternSwing", events=[call(follower, "Rotate"), call(follower, "StartMove")]),
            entry("LevelDone", events=[call(fanfare_id, "Play"), call(next_button["id"], "SetActive", True)]),
        ]}, cid=steps_id),
    ])
    roots = [camera(ids), input_manager(ids), transition(ids), manager, room] + track_objects + \
        [next_button] + back_to_menu(ids) + [music(ids, "Music" + place, "Ambience" + place)]
    return {"roots": roots}


def music(ids, tune, ambience=None):
    """The scene's music loop (and its place's ambience) on the music group, faded in as the scene
    starts."""
    def loop(name, clip_path, controller):
        return obj(ids, name, components=[
            comp(ids, "AudioSource", {"clip": clip_path, "volume": 0, "loop": True, "playOnAwake": True,
                                      "mixer": "Audio/Mixer", "outputGroup": "Music"}),
            comp(ids, "AnimationStateMachine", {"controller": controller})])
    children = [loop("Tune", "Audio/Music/" + tune, "Motion/MusicFade")]
    if ambience is not None:
        children.append(loop("Ambience", "Audio/Ambience/" + ambience, "Motion/AmbienceFade"))
    return obj(ids, "Music", children=children)


def music_motion():
    def fade(volume):
        return clip(MUSIC_FADE_SECONDS, False, [
            curve("", "AudioSource", "volume", [(0, 0), (MUSIC_FADE_SECONDS, volume)])])
    clips = {"MusicFade/FadeIn": fade(MUSIC_VOLUME), "AmbienceFade/FadeIn": fade(AMBIENCE_VOLUME)}
    controllers = {"MusicFade": loop_controller("FadeIn", "Motion/MusicFade/FadeIn"),
                   "AmbienceFade": loop_controller("FadeIn", "Motion/AmbienceFade/FadeIn")}
    return clips, controllers


def with_roots(scene, make):
    """`scene` with the roots that make(ids) returns added, their local ids past the scene's own."""
    def highest(node):
        found = node.get("id", 0)
        for part in node.get("components", []) + node.get("children", []):
            found = max(found, highest(part))
        return found
    ids = Ids()
    ids.next = max(highest(root) for root in scene["roots"]) + 1
    scene["roots"].extend(make(ids))
    return scene


def closing_scene():
    ids = Ids()
    loader, inter = ids(), ids()
    dancers = []
    # the picture holds a party already; these four join it on the grass in front
    for kind, x, y in (("Box", -7.0, -4.9), ("Horns", -3.6, -4.6), ("Cloud", 3.6, -4.6), ("Drop", 7.0, -4.9)):
        dancers.append(obj(ids, kind, position=(x, y, 0), components=[
            comp(ids, "AnimationStateMachine", {"controller": "Motion/Dance"})
        ], children=[obj(ids, "Body", children=[obj(ids, "Picture", position=(0, 0.9, 0), components=[
            sprite(ids, "Art/Ghosts/" + kind, 150, ORDER_GHOST)])])]))
    stars = [obj(ids, "Star", position=(x, y, 0), components=[
        sprite(ids, "Art/Effects/Star", 110, ORDER_SPARKLE),
        comp(ids, "AnimationStateMachine", {"controller": "Motion/Twinkle"})])
        for x, y in ((-8.4, 0.4), (-5.6, 1.9), (5.2, 2.1), (8.3, 0.9))]
    home = touch_button(ids, "Home", "Art/Menu/Play", 130, (0, -3.8, -1), lambda me: [call(loader, "Load")],
                        radius=1.35, motion="Motion/Pulse")
    # Back to the menu by itself after a while; the button goes sooner.
    party = obj(ids, "Party", components=[
        comp(ids, "Orvelle.Gloamward.EndGameNotifier"),
        comp(ids, "Orvelle.Tools.LoadScene", {"sceneToLoad": MENU_SCENE, "useTransition": True}, cid=loader),
        comp(ids, "Orvelle.Gloamward.TriggerInteraction",
             {"interactions": [entry("Leave", events=[call(loader, "Load")])]}, cid=inter),
        comp(ids, "Orvelle.Gloamward.CinematicTrigger",
             {"typeLaunch": 0, "onAwake": [select(inter, "Leave", condition=1, seconds=8.0)]}),
    ])
    roots = [camera(ids), input_manager(ids), transition(ids), background(ids, "Art/Closing/Celebration"),
             obj(ids, "Ghosts", children=dancers), obj(ids, "Stars", children=stars), home, party,
             music(ids, "MusicClosing")]
    return {"roots": roots}


def ui_rect(ids, anchor, size, pivot=(0.5, 0.5), position=(0, 0), stretch=False):
    if stretch:
        return comp(ids, "AnchoredRect", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    return comp(ids, "AnchoredRect", {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
                                      "anchoredPosition": list(position), "sizeDelta": list(size)})


def ui_picture(ids, picture, catches=False):
    return comp(ids, "Image", {"sprite": picture, "preserveAspect": True, "raycastTarget": catches})


# ---------------------------------------------------------------------------------------------
# The parents' corner (content/resources/Parents/Corner.prefab), opened from the menu behind the
# parental gate. Every overlay in it closes with the back key, the last opened first.

INK = {"r": 0.169, "g": 0.133, "b": 0.271, "a": 1}
PAPER = {"r": 0.957, "g": 0.945, "b": 0.918, "a": 1}
SHADE = {"r": 0.071, "g": 0.051, "b": 0.133, "a": 0.85}
TILE = {"r": 0.847, "g": 0.831, "b": 0.910, "a": 1}
# The store page, the other-apps page and the support address are not written here: the components
# take them from resources/Settings/Addresses.asset, the one file a packager edits.

# Translation table entries: (category, entry).
TR_PARENTS_TITLE, TR_RATE, TR_REPORT, TR_OTHER_APPS, TR_CREDITS = (1, 0), (1, 1), (1, 2), (1, 3), (1, 4)
TR_CREDITS_TEXT, TR_VERSION = (1, 5), (1, 6)
TR_SWITCH_SCAN, TR_SWITCH_SCAN_OFF, TR_SWITCH_SCAN_SECONDS, TR_DECIMAL_MARK = (1, 8), (1, 9), (1, 10), (1, 11)
TR_UNOPENED_ADDRESS = (1, 12)
# The scanning tile's choices (seconds, 0: off); gate/switch_scan_choice.h says why these.
SWITCH_SCAN_CHOICES = [0, 1.5, 3, 5]
TR_ENJOY_QUESTION, TR_ENJOY_YES, TR_ENJOY_NO = (3, 0), (3, 1), (3, 2)
TR_FEEDBACK_QUESTION, TR_FEEDBACK_YES, TR_FEEDBACK_NO, TR_LATER = (3, 3), (3, 4), (3, 5), (3, 6)


def ui_text(ids, text, size, translated=None, color=INK):
    parts = [comp(ids, "Text", {"text": text, "fontSize": size, "alignment": 4, "wrap": True, "color": color,
                                "raycastTarget": False, "bestFit": True, "minSize": size // 2, "maxSize": size})]
    if translated is not None:
        parts.append(comp(ids, "Orvelle.Tools.Translation", {"category": translated[0], "entry": translated[1]}))
    return parts


def ui_button(ids, name, rect, clicks, color=None, picture=None, children=(), extra=()):
    """A pressable rectangle: a plain colour or a picture, calling `clicks` when tapped."""
    graphic = ids()
    if picture is not None:
        image = comp(ids, "Image", {"sprite": picture, "preserveAspect": True}, cid=graphic)
    else:
        image = comp(ids, "Image", {"color": color or TILE}, cid=graphic)
    button = comp(ids, "Button", {"targetGraphic": graphic, "onClick": list(clicks)})
    return obj(ids, name, components=[rect, image, button, *extra], children=children)


def shade(ids):
    """Darkens and catches everything behind an overlay, so that the menu under it takes no tap."""
    return obj(ids, "Shade", components=[ui_rect(ids, None, None, stretch=True),
                                         comp(ids, "Image", {"color": SHADE})])


def box(ids, size, children):
    return obj(ids, "Box", components=[ui_rect(ids, (0.5, 0.5), size), comp(ids, "Image", {"color": PAPER})],
               children=children)


def close_button(ids, register):
    return ui_button(ids, "Close", ui_rect(ids, (0, 0), (130, 130), pivot=(0, 0), position=(24, 24)),
                     [call(register, "ManualResolve")], picture="Parents/Close")


def corner_tile(ids, name, picture, label, clicks, extra=(), label_extra=()):
    """One big choice of the corner: a picture that says it, and its name below. Five stand in a
    row within the corner's box."""
    return ui_button(ids, name, ui_rect(ids, (0, 0), (280, 420)), clicks, extra=extra, children=[
        obj(ids, "Picture", components=[ui_rect(ids, (0.5, 0), (220, 220), pivot=(0.5, 0), position=(0, 40)),
                                        ui_picture(ids, picture)]),
        obj(ids, "Label", components=[ui_rect(ids, (0.5, 1), (270, 140), pivot=(0.5, 1), position=(0, -12)),
                                      *ui_text(ids, "", 44, label), *label_extra]),
    ])


def switch_scan_tile(ids):
    """Single-switch scanning: each tap moves on to the next interval, and the label names it."""
    choice = ids()
    return corner_tile(ids, "Switch Scanning", "Parents/Switch", TR_SWITCH_SCAN, [call(choice, "Step")],
                       label_extra=[comp(ids, "Orvelle.Tools.SwitchScanChoice", {
                           "choices": SWITCH_SCAN_CHOICES, "category": TR_SWITCH_SCAN[0],
                           "offEntry": TR_SWITCH_SCAN_OFF[1], "secondsEntry": TR_SWITCH_SCAN_SECONDS[1],
                           "decimalMarkEntry": TR_DECIMAL_MARK[1]}, cid=choice)])


def rate_prompt(ids, rate):
    """The two-step rating prompt, closed by its own buttons or the back key (which asks later)."""
    prompt, enjoy, feedback = ids(), ids(), ids()

    def step(name, oid, question, answers, active):
        choices = [ui_button(ids, answer_name, ui_rect(ids, (0, 0), (360, 150)),
                             [call(rate, method, response)], color=TILE,
                             children=[obj(ids, "Label", components=[ui_rect(ids, None, None, stretch=True),
                                                                    *ui_text(ids, "", 48, label)])])
                   for answer_name, method, response, label in answers]
        return obj(ids, name, oid=oid, active=active, components=[ui_rect(ids, None, None, stretch=True)], children=[
            obj(ids, "Question", components=[ui_rect(ids, (0.5, 0), (1160, 260), pivot=(0.5, 0), position=(0, 60)),
                                             *ui_text(ids, "", 64, question)]),
            obj(ids, "Choices", components=[
                ui_rect(ids, (0.5, 0), (0, 150), pivot=(0.5, 0), position=(0, 360)),
                comp(ids, "HorizontalLayout", {"spacing": 40, "childAlignment": 4}),
                comp(ids, "Orvelle.Tools.LayoutExpander", {"autoUpdate": True})], children=choices),
        ])

    enjoy_step = step("Enjoy", enjoy, TR_ENJOY_QUESTION, [
        ("Yes", "EnjoyResponse", "yes", TR_ENJOY_YES), ("No", "EnjoyResponse", "no", TR_ENJOY_NO),
        ("Later", "EnjoyResponse", "quit", TR_LATER)], True)
    feedback_step = step("Feedback", feedback, TR_FEEDBACK_QUESTION, [
        ("Yes", "FeedBackResponse", "yes", TR_FEEDBACK_YES), ("No", "FeedBackResponse", "no", TR_FEEDBACK_NO),
        ("Later", "FeedBackResponse", "quit", TR_LATER)], False)
    node = obj(ids, "Rate Prompt", oid=prompt, active=False, components=[
        ui_rect(ids, None, None, stretch=True),
        comp(ids, "Orvelle.Tools.BackButtonEvents", {"onResolve": [call(rate, "DelayRateMe")]}),
    ], children=[shade(ids), box(ids, (1300, 640), [enjoy_step, feedback_step])])
    return node, prompt, enjoy, feedback


def credits_overlay(ids):
    oid, register = ids(), ids()
    node = obj(ids, "Credits", oid=oid, active=False, components=[
        ui_rect(ids, None, None, stretch=True),
        comp(ids, "Orvelle.Tools.BackButtonRegister", {"toRegister": [oid]}, cid=register),
    ], children=[shade(ids), box(ids, (1300, 760), [
        obj(ids, "Heart", components=[ui_rect(ids, (0.5, 0), (200, 200), pivot=(0.5, 0), position=(0, 40)),
                                      ui_picture(ids, "Parents/Heart")]),
        obj(ids, "Thanks", components=[ui_rect(ids, (0.5, 0), (1100, 260), pivot=(0.5, 0), position=(0, 270)),
                                       *ui_text(ids, "", 56, TR_CREDITS_TEXT)]),
        obj(ids, "Version", components=[ui_rect(ids, (0.5, 1), (1100, 90), pivot=(0.5, 1), position=(0, -50)),
                                        *ui_text(ids, "Version {0}", 44, TR_VERSION),
                                        comp(ids, "Orvelle.Tools.TextReplacer_Version")]),
        close_button(ids, register),
    ])])
    return node, oid


def unopened_address_overlay(ids):
    """Shown when the device could not open a link: the address, for the parent to type."""
    oid, register, address = ids(), ids(), ids()
    text = ui_text(ids, "", 56)
    text[0]["id"] = address
    node = obj(ids, "Unopened Address", oid=oid, active=False, components=[
        ui_rect(ids, None, None, stretch=True),
        comp(ids, "Orvelle.Tools.BackButtonRegister", {"toRegister": [oid]}, cid=register),
    ], children=[shade(ids), box(ids, (1300, 640), [
        obj(ids, "Explanation", components=[ui_rect(ids, (0.5, 0), (980, 220), pivot=(0.5, 0), position=(0, 60)),
                                            *ui_text(ids, "", 52, TR_UNOPENED_ADDRESS)]),
        obj(ids, "Address", components=[ui_rect(ids, (0.5, 0.5), (1160, 180), position=(0, 90)), *text]),
        close_button(ids, register),
    ])])
    return node, oid, address


def parents_corner():
    ids = Ids()
    root, register, rate = ids(), ids(), ids()
    prompt, prompt_id, enjoy, feedback = rate_prompt(ids, rate)
    credits, credits_id = credits_overlay(ids)
    unopened, unopened_id, unopened_text = unopened_address_overlay(ids)
    tiles = [
        switch_scan_tile(ids),
        corner_tile(ids, "Rate", "Parents/Star", TR_RATE, [call(rate, "StartRateMe")]),
        corner_tile(ids, "Report", "Parents/Mail", TR_REPORT, [],
                    extra=[comp(ids, "Orvelle.Tools.SendMail")]),
        corner_tile(ids, "Other Apps", "Parents/Apps", TR_OTHER_APPS, [],
                    extra=[comp(ids, "Orvelle.Tools.LaunchLink")]),
        corner_tile(ids, "Credits", "Parents/Heart", TR_CREDITS, [call(credits_id, "SetActive", True)]),
    ]
    row = obj(ids, "Choices", components=[
        ui_rect(ids, (0.5, 0.5), (0, 420), position=(0, 50)),
        comp(ids, "HorizontalLayout", {"spacing": 24, "childAlignment": 4}),
        comp(ids, "Orvelle.Tools.LayoutExpander", {"autoUpdate": True})], children=tiles)
    title = obj(ids, "Title", components=[ui_rect(ids, (0.5, 0), (1100, 120), pivot=(0.5, 0), position=(0, 40)),
                                          *ui_text(ids, "", 80, TR_PARENTS_TITLE)])
    corner = obj(ids, "Parents Corner", oid=root, components=[
        comp(ids, "Canvas", {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortingOrder": 100}),
        comp(ids, "Orvelle.Tools.BackButtonRegister", {"toRegister": [root]}, cid=register),
        comp(ids, "Orvelle.Tools.RateMe", {
            "container": prompt_id, "enjoy": enjoy, "feedback": feedback, "subject": "Gloamward", "text": ""},
             cid=rate),
        comp(ids, "Orvelle.Tools.UnopenedAddress", {"panel": unopened_id, "address": unopened_text}),
    ], children=[shade(ids), box(ids, (1600, 820), [title, row, close_button(ids, register)]), credits, prompt,
                 unopened])
    return {"root": corner}


def menu_scene():
    """The level list's map scene: the title and one big button. Its click starts a new game, or
    resumes the running one; the picture on it says which (play or resume)."""
    ids = Ids()
    play_picture, resume_picture = ids(), ids()
    new_game, resume, launcher, face, shows, catcher = ids(), ids(), ids(), ids(), ids(), ids()
    button = obj(ids, "Play", components=[
        ui_rect(ids, (0.5, 0.72), (380, 380)),
        # the button catches the finger; the picture on it is one of its children
        comp(ids, "Image", {"color": {"r": 1, "g": 1, "b": 1, "a": 0}}, cid=catcher),
        comp(ids, "Button", {"targetGraphic": catcher, "onClick": [call(launcher, "OnClick")]}),
        comp(ids, "Orvelle.Gloamward.MenuLaunchGame", {
            "onFullGame": [call(new_game, "OnClickEvent")],
            "onResumeGame": [call(resume, "OnClickEvent")]}, cid=launcher),
        comp(ids, "Orvelle.Gloamward.LoadLevel", {"levelsToLoad": "Levels/LevelData", "toDo": 0}, cid=new_game),
        comp(ids, "Orvelle.Gloamward.LoadLevel", {"toDo": 2}, cid=resume),
        comp(ids, "AnimationStateMachine", {"controller": "Motion/Breathe"}),
    ], children=[
        obj(ids, "Play Picture", oid=play_picture,
            components=[ui_rect(ids, None, None, stretch=True), ui_picture(ids, "Art/Menu/Play")]),
        obj(ids, "Resume Picture", oid=resume_picture, active=False,
            components=[ui_rect(ids, None, None, stretch=True), ui_picture(ids, "Art/Menu/Resume")]),
    ])
    # Fixed in the code, the launcher asks the game what a click would do; asked once as the menu
    # opens, a second launcher answers by choosing the picture.
    face_obj = obj(ids, "Face", components=[
        comp(ids, "Orvelle.Gloamward.MenuLaunchGame", {
            "onFullGame": [call(play_picture, "SetActive", True), call(resume_picture, "SetActive", False)],
            "onResumeGame": [call(play_picture, "SetActive", False), call(resume_picture, "SetActive", True)]},
            cid=face),
        comp(ids, "Orvelle.Gloamward.TriggerInteraction",
             {"interactions": [entry("MenuShow", events=[call(face, "OnClick")])]}, cid=shows),
        comp(ids, "Orvelle.Gloamward.CinematicTrigger", {"typeLaunch": 0, "onAwake": [select(shows, "MenuShow")]}),
    ])
    title = obj(ids, "Title", components=[
        ui_rect(ids, (0.5, 0.06), (760, 486), pivot=(0.5, 0)), ui_picture(ids, "Art/Menu/Title"),
        comp(ids, "AnimationStateMachine", {"controller": "Motion/Float"})])
    # The small parents' button at the top right: behind the gate, it opens the parents' corner.
    corner, asks = ids(), ids()
    parents = ui_button(ids, "Parents", ui_rect(ids, (1, 0), (150, 150), pivot=(1, 0), position=(-40, 40)),
                        [call(asks, "Ask")], picture="Art/Menu/Parents",
                        extra=[comp(ids, "Orvelle.Tools.GatedEvents", {"onPass": [call(corner, "SetActive", True)]},
                                    cid=asks)])
    canvas = obj(ids, "Menu", components=[comp(ids, "Canvas", {"referenceResolution": [1920, 1080]})],
                 children=[title, button, parents])
    # The back key closes the overlays, the last opened first; with none open it quits the app.
    back_key = obj(ids, "Back Key", components=[comp(ids, "Orvelle.Tools.Exit")])
    # The promotion loader: removed as it is made; with a promotion server set, it leaves the
    # download cache made and cleaned.
    promotion = obj(ids, "Promotion", components=[comp(ids, "Orvelle.Bellmast.AdsAssetsLoader")])
    roots = [camera(ids), input_manager(ids), transition(ids), background(ids, "Art/Places/Garden"), canvas, face_obj,
             back_key, promotion, {"id": ids(), "template": "ParentalGate"},
             {"id": corner, "template": "Parents/Corner", "active": False}]
    return {"roots": roots}


# ---------------------------------------------------------------------------------------------
# The transition screen: two curtain halves that close over the view and open again. Its state
# machine keeps the screen's parameters: Close and Open, and Select choosing the look (0: the
# curtain draws shut, 1: the shut curtain slides across).

CURTAIN_PPU = 80  # each half 13 x 13.5 units: a view up to 24.4 units wide is covered
CURTAIN_SHUT_X = 5.7  # half centres when shut: the halves overlap by 1.6 units in the middle
CURTAIN_OPEN_X = 18.7  # half centres when open: both wholly outside such a view
# Each half's gold fringe ends in scallops 1040 px from its top: raised so that the view's bottom
# edge runs through the scallops' valleys, the fringe shows and the view stays covered.
CURTAIN_Y = r(-VIEW_HALF_HEIGHT + 1040 / CURTAIN_PPU - 1080 / CURTAIN_PPU / 2)
CURTAIN_SECONDS = 0.5
SLIDE_SECONDS = 0.6
SLIDE_X = 40


def transition_screen():
    folder = os.path.join(RES, "Transition")

    def halves(left_keys, root_keys):
        return [curve("Left", "Transform", "localPosition.x", left_keys),
                curve("Right", "Transform", "localPosition.x", [(t, -x) for t, x in left_keys]),
                curve("", "Transform", "localPosition.x", root_keys)]

    c, o, d = CURTAIN_SHUT_X, CURTAIN_OPEN_X, CURTAIN_SECONDS
    held = lambda x, length=1.0: [(0, x), (length, x)]
    clips = {
        "Open": clip(1.0, True, halves(held(-o), held(0))),
        "Shut": clip(1.0, True, halves(held(-c), held(0))),
        # the halves meet with a little bounce, and part with a little tug first
        "CurtainCloses": clip(d, False, halves([(0, -o), (d * 0.75, -c + 0.35), (d, -c)], held(0, d))),
        "CurtainOpens": clip(d, False, halves([(0, -c), (d * 0.2, -c - 0.3), (d, -o)], held(0, d))),
        "SlideIn": clip(SLIDE_SECONDS, False, halves(held(-c, SLIDE_SECONDS), [(0, SLIDE_X), (SLIDE_SECONDS, 0)])),
        "SlideOut": clip(SLIDE_SECONDS, False, halves(held(-c, SLIDE_SECONDS), [(0, 0), (SLIDE_SECONDS, -SLIDE_X)])),
    }
    for name, data in clips.items():
        write(os.path.join(folder, name + ".asset"), data)

    close, opening = {"mode": "If", "parameter": "Close"}, {"mode": "If", "parameter": "Open"}
    slide = {"mode": "Equals", "parameter": "Select", "threshold": 1}
    done = lambda dest: {"destination": dest, "hasExitTime": True, "exitTime": 1}
    write(os.path.join(folder, "Screen.asset"), {"type": "AnimationController", "fields": {
        "parameters": [{"name": "Close", "type": 9}, {"name": "Open", "type": 9}, {"name": "Select", "type": 3}],
        "layers": [{"name": "Base", "defaultState": "Hidden", "states": [
            {"name": "Hidden", "motion": "Transition/Open", "transitions": [
                {"destination": "SlideIn", "conditions": [close, slide]},
                {"destination": "Closing", "conditions": [close]}]},
            {"name": "Closing", "motion": "Transition/CurtainCloses", "transitions": [done("Shut")]},
            {"name": "SlideIn", "motion": "Transition/SlideIn", "transitions": [done("Shut")]},
            {"name": "Shut", "motion": "Transition/Shut", "transitions": [
                {"destination": "SlideOut", "conditions": [opening, slide]},
                {"destination": "Opening", "conditions": [opening]}]},
            {"name": "Opening", "motion": "Transition/CurtainOpens", "transitions": [done("Hidden")]},
            {"name": "SlideOut", "motion": "Transition/SlideOut", "transitions": [done("Hidden")]},
        ]}]}})

    ids = Ids()
    root_id = ids()  # the triggers below name the root, whose state machine they set
    # The right half is the left one mirrored: one picture to decode at start-up rather than two.
    half = lambda name, x: obj(ids, name, position=(x, CURTAIN_Y, 0), components=[comp(ids, "SpriteRenderer", {
        "sprite": "Art/Transition/CurtainLeft", "flipX": name == "Right", "pixelsPerUnit": CURTAIN_PPU,
        "sortingLayer": 1000})])
    root = obj(ids, "Transition", position=(0, 0, 0), components=[
        comp(ids, "AnimationStateMachine", {"controller": "Transition/Screen"}),
        comp(ids, "Orvelle.Tools.Transition", {
            "delay": 1.0, "preDelay": 0,
            "inTrigger": {"item": root_id, "trigger": "Close"},
            "outTrigger": {"item": root_id, "trigger": "Open"},
            "transitionSelect": {"item": root_id, "trigger": "Select", "typeClass": 1}}),
    ], children=[half("Left", -CURTAIN_OPEN_X), half("Right", CURTAIN_OPEN_X)], oid=root_id)
    write(os.path.join(RES, "Transition.prefab"), {"root": root})


def main():
    write(os.path.join(RES, "Catalogues", "TriggerData.asset"), {
        "type": "Orvelle.Gloamward.TriggerData",
        "fields": {"IsDefault": True, "GUID": "51b098fe-58e2-47d1-b49b-914c2f369009",
                   "data": [{"name": n, "id": i} for n, i in TRIGGERS]}})
    write(os.path.join(RES, "Catalogues", "GhostsData.asset"), {
        "type": "Orvelle.Gloamward.GhostsData",
        "fields": {"IsDefault": True, "GUID": "c13acd95-0730-40cb-8d02-c6af3028c6d7",
                   "data": [{"prefab": "Ghosts/" + n, "id": i, "name": n} for n, i in GHOSTS]}})
    for kind, _ in GHOSTS:
        write(os.path.join(RES, "Ghosts", kind + ".prefab"), ghost_template(kind))

    clips, ghost = ghost_motion()
    place_clips, place = place_motion()
    more_clips, controllers = small_motions()
    music_clips, music_controllers = music_motion()
    controllers.update(music_controllers)
    for name, data in {**clips, **place_clips, **more_clips, **music_clips}.items():
        write(os.path.join(RES, "Motion", name + ".asset"), data)
    write(os.path.join(RES, "Motion", "Ghost.asset"), ghost)
    write(os.path.join(RES, "Motion", "Place.asset"), place)
    for name, data in controllers.items():
        write(os.path.join(RES, "Motion", name + ".asset"), data)

    levels = []
    for index, level in enumerate(LEVELS):
        last = index == len(LEVELS) - 1
        for scene in level["scenes"]:
            write(os.path.join(SCENES, scene["name"] + ".scene"), level_scene(scene, last))
        levels.append({"scenes": [s["name"] for s in level["scenes"]],
                       "selectionGhost": [G[k] for k in level["ghosts"]]})
    write(os.path.join(RES, "Levels", "LevelData.asset"),
          {"type": "Orvelle.Gloamward.LevelData", "fields": {"mapScene": MENU_SCENE, "levels": levels}})
    write(os.path.join(SCENES, CLOSING_SCENE + ".scene"), closing_scene())
    write(os.path.join(SCENES, MENU_SCENE + ".scene"),
          with_roots(menu_scene(), lambda ids: [music(ids, "MusicMenu")]))
    write(os.path.join(RES, "Parents", "Corner.prefab"), parents_corner())
    transition_screen()


if __name__ == "__main__":
    main()
