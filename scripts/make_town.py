#!/usr/bin/env python3
"""Writes the scene files of both maps: content/scenes/main.json and its two A/B variants, and
the second map, content/scenes/second_map.json, with their crime-scene group templates.

The first town is laid out here once, so the variants differ from the main scene only in the
component values the A/B samples change; the second map is built from the same pieces. Run it after changing the layout:
    python3 scripts/make_town.py
"""
import json
import math
import os

# The first map's court: the judges' row in the middle of the town, where Main Street ends in a
# square, so no crime scene is far from an open judge; the courthouse stands behind it.
COURT_Z = 12
VAN_AT = (-24, 12)
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
HALF = 45  # the ground is 90 x 90


def mesh(shape, size, material, center=None, shadow=True):
    c = {"type": "MeshRenderer", "shape": shape, "size": size, "material": material}
    if center:
        c["center"] = center
    if not shadow:
        c["castShadow"] = False
    return c


def building(name, x, z, w, d, h, material, roof="Roof", extra_children=()):
    """A solid block the officer walks around and the navmesh keeps out of."""
    return {
        "name": name, "position": [x, 0, z],
        "components": [
            {"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]},
            {"type": "NavObstacle", "size": [w, h, d], "center": [0, h / 2, 0]},
            mesh("Box", [w, h, d], material, [0, h / 2, 0]),
        ],
        "children": [
            {"name": "Roof", "position": [0, h, 0],
             "components": [mesh("Box", [w + 0.4, 0.35, d + 0.4], roof, [0, 0.17, 0], False)]},
        ] + windows(w, d, h) + rooftop(name, w, d, h, roof) + facade(name, w, d, h) +
            list(extra_children),
    }


def facade(name, w, d, h):
    """The front the camera sees (the south wall): a door, an awning over it and the building's
    name on a board above; looks only, nothing to walk into."""
    front = -d / 2 - 0.03
    kind = sum(map(ord, name)) % 2
    parts = [
        {"name": "Door", "position": [0, 0, front],
         "components": [mesh("Box", [1.2, 2.1, 0.06], "Wood", [0, 1.05, 0], False),
                        mesh("Box", [1.5, 0.15, 0.08], "Sidewalk", [0, 2.2, 0], False)]},
        {"name": "Awning", "position": [0, 2.55, front - 0.55], "rotation": [-18, 0, 0],
         "components": [mesh("Box", [min(w - 1, 4.5), 0.08, 1.2], "Car" if kind else "Barrier",
                             None, False)]},
        dict(sign(name.upper(), min(h - 0.6, 3.6), 44, int(min(w - 1, 6) * 100)),
             position=[0, min(h - 0.6, 3.6), front - 0.02]),
    ]
    return parts


def windows(w, d, h):
    """Panes on all four walls, a row per storey, so every side the camera sees is a building."""
    rows = [h * 0.55] if h < 5 else [h * 0.3, h * 0.68]
    panes = []
    for face, along, depth, out in (("N", w, d, 1), ("S", w, d, -1), ("E", d, w, 1), ("W", d, w, -1)):
        n = max(2, int(along // 2.6))
        for row, y in enumerate(rows):
            for i in range(n):
                t = (i + 0.5) / n - 0.5
                if face in ("N", "S"):
                    at, size = [t * along * 0.8, y, out * (depth / 2 + 0.02)], [along * 0.8 / n * 0.6, 0.9, 0.05]
                else:
                    at, size = [out * (depth / 2 + 0.02), y, t * along * 0.8], [0.05, 0.9, along * 0.8 / n * 0.6]
                panes.append({"name": "Window %s%d%d" % (face, row, i), "position": at,
                              "components": [mesh("Box", size, "Glass", None, False)]})
    return panes


def rooftop(name, w, d, h, material):
    """Something on every roof, told apart by the building: a chimney, a water tank or a second
    tier."""
    kind = sum(map(ord, name)) % 5
    top = h + 0.35
    if kind == 3:
        # A gable: a square beam turned on its edge, half of it standing above the eaves.
        side = d * 0.72
        return [{"name": "Gable", "position": [0, top - 0.2, 0], "rotation": [45, 0, 0],
                 "components": [mesh("Box", [w + 0.2, side, side], material, None, False)]}]
    if kind == 4:
        # A flat roof with a rim round its edge.
        t = 0.25
        return [{"name": "Rim", "position": [0, top, 0], "components": [
            mesh("Box", [w + 0.4, 0.35, t], "Sidewalk", [0, 0.17, (d + 0.4 - t) / 2], False),
            mesh("Box", [w + 0.4, 0.35, t], "Sidewalk", [0, 0.17, -(d + 0.4 - t) / 2], False),
            mesh("Box", [t, 0.35, d + 0.4], "Sidewalk", [(w + 0.4 - t) / 2, 0.17, 0], False),
            mesh("Box", [t, 0.35, d + 0.4], "Sidewalk", [-(w + 0.4 - t) / 2, 0.17, 0], False)]}]
    if kind == 0:
        return [{"name": "Chimney", "position": [w * 0.28, top, -d * 0.2],
                 "components": [mesh("Box", [0.7, 1.2, 0.7], "Brick", [0, 0.6, 0], False)]}]
    if kind == 1:
        return [{"name": "Water Tank", "position": [-w * 0.25, top, d * 0.15],
                 "components": [mesh("Cylinder", [1.4, 1.3, 1.4], "Wood", [0, 0.65, 0], False)]}]
    return [{"name": "Upper Tier", "position": [0, top, 0],
             "components": [mesh("Box", [w * 0.55, 1.1, d * 0.55], "Sidewalk", [0, 0.55, 0], False),
                            mesh("Box", [w * 0.6, 0.25, d * 0.6], material, [0, 1.22, 0], False)]}]


def roof(w, d, h, material, behind=0.0):
    """A roof that lifts while the officer is inside the building or behind it (north of it).

    The roof rests at local height 0 on a pivot at the eaves; its trigger reaches down past the
    ground by more than the lift, so the officer stays inside it while the roof is up."""
    reach = h + 31
    return {"name": "Roof Pivot", "position": [0, h, 0], "children": [
        {"name": "Roof", "components": [
            mesh("Box", [w + 0.4, 0.35, d + 0.4], material, [0, 0.17, 0], False),
            {"type": "BoxCollider", "isTrigger": True, "size": [w, reach, d + behind],
             "center": [0, -reach / 2, behind / 2]},
            {"type": "RoofHeightHandler"}]}]}


def hall(name, x, z, w, d, h, material, roof_material, contents=(), door_side=-1):
    """A building the officer walks into through a doorway in its west wall (its east wall with
    door_side 1), the one that faces the road; its roof lifts while he is inside, so the camera
    sees him and what happens there."""
    t, door = 0.4, 3.0
    side = (d - door) / 2
    wx = door_side * (w / 2 - t / 2)

    def wall(wname, px, pz, sx, sz):
        return {"name": wname, "position": [px, 0, pz], "components": [
            {"type": "BoxCollider", "size": [sx, h, sz], "center": [0, h / 2, 0]},
            {"type": "NavObstacle", "size": [sx, h, sz], "center": [0, h / 2, 0]},
            mesh("Box", [sx, h, sz], material, [0, h / 2, 0])]}

    walls = [
        wall("North Wall", 0, d / 2 - t / 2, w, t),
        wall("South Wall", 0, -d / 2 + t / 2, w, t),
        wall("Back Wall", -wx, 0, t, d),
        wall("Door Wall", wx, door / 2 + side / 2, t, side),
        wall("Door Wall", wx, -door / 2 - side / 2, t, side),
    ]
    floor = {"name": "Floor", "position": [0, 0.015, 0],
             "components": [mesh("Box", [w - 2 * t, 0.03, d - 2 * t], "Sidewalk", None, False)]}
    return {"name": name, "position": [x, 0, z],
            "children": walls + [floor, roof(w, d, h, roof_material)] + list(contents)}


def fence(x, z, w, d):
    """The lot of a land not yet bought: a fence that blocks the officer only (agents and the
    navmesh ignore it, so nothing changes for them when it goes)."""
    t, h = 0.25, 1.1

    def side(px, pz, sx, sz):
        return {"name": "Fence", "position": [px, 0, pz], "components": [
            {"type": "BoxCollider", "size": [sx, h, sz], "center": [0, h / 2, 0]},
            mesh("Box", [sx, h, sz], "Barrier", [0, h / 2, 0])]}

    return {"name": "Fence", "position": [x, 0, z], "children": [
        side(0, d / 2, w, t), side(0, -d / 2, w, t), side(w / 2, 0, t, d), side(-w / 2, 0, t, d)]}


def pad_word(text, colour, size=52):
    """A word on a pad below its price, on the side nearer the camera and turned with it, so the
    officer standing in the middle hides neither."""
    x, _, z = yawed((0, 0, -1.2))
    return {"name": "Word", "position": [x, 0.09, z], "rotation": [90, CAMERA_YAW, 0],
            "scale": [0.01, 0.01, 0.01],
            "components": [
                {"type": "Canvas", "renderMode": "worldSpace"},
                {"type": "RectTransform", "sizeDelta": [300, 70]},
                {"type": "Text", "text": text, "fontSize": size, "alignment": "middleCenter",
                 "color": colour}]}


def area_caption(area):
    """What an area spot's pad says it opens, from the area's path."""
    name = area.split("/")[-1]
    return "NEW JUDGE" if name.startswith("Judge") else "NEW CITY" if name == "Gate" else "NEW LAND"


def spot(name, x, z, key, cost, area, hides, hides2=None, free=False):
    """A hold-to-buy spot: the pad hides itself once bought, and shows its area."""
    trigger = {"type": "UpgradeTrigger", "purchasableID": key, "cost": cost,
               "activeObject": area, "deactiveObject": hides}
    if hides2:
        trigger["deactiveObject2"] = hides2
    children = [{"template": "spot_price", "components": [{"type": "Text", "text": str(cost)}]},
                pad_word(area_caption(area), "#1B4F72", 46)]
    if free:
        children.append({"template": "spot_free"})
    return {"name": name, "template": "area_spot", "position": [x, 0, z],
            "components": [trigger], "children": children}


# The upgrade spots: the area spot's pad and bar with another purchase behind them, and a word
# on the pad that says what it sells. Kind: (component, word, word colour).
UPGRADE_SPOTS = {
    "speed": ("SpeedUpUpgradeTrigger", "SPEED", "#2E86DE"),
    "handcuff": ("HandcuffUpgradeTrigger", "+1 CUFF", "#8E44AD"),
    "hire": ("HireTrigger", "HIRE", "#E67E22"),
    "hireling_speed": ("HirelingSpeedUpgradeTrigger", "HELPER SPEED", "#16A085"),
    "hireling_capacity": ("HirelingCapacityUpgradeTrigger", "HELPER +1", "#16A085"),
}
# The kinds whose word shows the level a purchase brings, and the store key of that level.
LEVELLED_SPOTS = {"speed": "Speed", "hireling_speed": "HirelingSpeed"}


def upgrade_spot_template(kind):
    """The template of one kind of upgrade spot, written next to the area spot's."""
    with open(os.path.join(ROOT, "templates", "area_spot.json")) as f:
        template = json.load(f)
    component, word, colour = UPGRADE_SPOTS[kind]
    root = template["objects"][0]
    for c in root["components"]:
        if c["type"] == "UpgradeTrigger":
            c["type"] = component
    word_object = pad_word(word, colour)
    if kind in LEVELLED_SPOTS:
        word_object["components"].append(
            {"type": "LevelLabel", "key": LEVELLED_SPOTS[kind], "word": word})
    root["children"].append(word_object)
    return template


def upgrade_spot(kind, name, x, z, cost, **fields):
    """An upgrade spot of a kind at (x, z) selling at cost; fields set its component."""
    component = dict({"type": UPGRADE_SPOTS[kind][0], "cost": cost}, **fields)
    return {"name": name, "template": kind + "_spot", "position": [x, 0, z],
            "components": [component],
            "children": [{"template": "spot_price", "components": [{"type": "Text", "text": str(cost)}]}]}


# One price per level wherever a level is sold: a pad and the shop's row of the same store key
# ask the same. The hire is cheap enough to come in the first minutes, so the hireling's own
# levels are something to buy early too.
SPEED_PRICE, HANDCUFF_PRICE, HIRE_PRICE, INCOME_PRICE = 200, 60, 300, 250
HIRELING_SPEED_PRICE, HIRELING_CAPACITY_PRICE = 250, 250
# The hireling's walk: at level 0 at least the officer's (2.5) free, and near it with a catch in
# tow (the crowd's separation from the catch a metre behind clamps his pace to about two thirds),
# so he is worth his price from the hire on; each level a little faster.
HIRELING_START_SPEED, HIRELING_SPEED_STEP = 3.3, 0.3


def speed_spot(x, z, cost=SPEED_PRICE, name="Speed Spot"):
    return upgrade_spot("speed", name, x, z, cost)


def handcuff_spot(x, z, cost=HANDCUFF_PRICE, name="Handcuff Spot"):
    return upgrade_spot("handcuff", name, x, z, cost)


def hire_spot(x, z, cost=HIRE_PRICE, path="Upgrades/", hireling="Hireling", name="Hire Spot",
              after=None):
    """The hire spot; path is where it lies in the scene, so the pad can hide itself; after is
    what the hire shows (the hireling's own spots)."""
    fields = {"hireling": hireling, "deactiveObjectAfterPurchase": path + name}
    if after:
        fields["activateObjectAfterPurchase"] = after
    return upgrade_spot("hire", name, x, z, cost, **fields)


# The shop's rows: label, store key, price.
SHOP_ROWS = [("Officer speed", "Speed", SPEED_PRICE), ("Income", "Income", INCOME_PRICE),
             ("Hireling", "Hireling", HIRE_PRICE)]
# Each row's icon (a mark on a coloured disc) and what its next level gives, shown with the
# level it brings.
SHOP_ROW_LOOKS = [(">>", "#2E86DE", "FASTER WALK"), ("$", "#E0A21A", "MORE PER COIN"),
                  ("+", "#16A085", "HELPER")]
SHOP_PIPS = 5


def ui(name, anchor, at, size, components=(), children=(), pivot=None, active=True):
    rect = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
            "anchoredPosition": at, "sizeDelta": size}
    if pivot:
        rect["pivot"] = pivot
    out = {"name": name, "components": [rect] + list(components), "children": list(children)}
    if not active:
        out["active"] = False
    return out


def label(text, size, colour="#2B2B33", alignment="middleCenter"):
    return {"type": "Text", "text": text, "fontSize": size, "alignment": alignment, "color": colour}


def shop_panel(canvas="Shop Canvas", hireling="Hireling"):
    """The shop's screen-space canvas and its panel: a row per upgrade with its price on a buy
    button and its level as pips, and an exit button. Drawn above the joystick, so its buttons
    take a press first."""
    panel = canvas + "/Shop Panel"
    methods = ["UpgradeSpeed", "UpgradeMoney", "UpgradeHireling"]
    rows, dots = [], []
    for r, (text, key, price) in enumerate(SHOP_ROWS):
        row = panel + "/Row %d" % r
        mark, tint, effect = SHOP_ROW_LOOKS[r]
        pips = []
        for i in range(SHOP_PIPS):
            pips.append(ui("Pip %d" % i, [0, 0.5], [84 + 30 * i, -30], [24, 24],
                           [{"type": "Image", "sprite": "circle", "color": [0.8, 0.8, 0.84, 1],
                             "raycastTarget": False}],
                           [ui("Lit", [0.5, 0.5], [0, 0], [24, 24],
                               [{"type": "Image", "sprite": "circle", "color": "#4CD964",
                                 "raycastTarget": False}], active=False)]))
        dots.append([row + "/Pip %d/Lit" % i for i in range(SHOP_PIPS)])
        buy = ui("Buy", [1, 0.5], [-74, 0], [124, 74],
                 [{"type": "Image", "sprite": "rounded", "color": "#4CD964"},
                  {"type": "Button", "onClick": [{"target": panel, "component": "ShopButtonsHandler",
                                                  "method": methods[r]}]}],
                 [ui("Price", [0.5, 0.5], [0, 0], [124, 74], [label(str(price), 34, "#FFFFFF")])])
        icon = ui("Icon", [0, 0.5], [44, 0], [56, 56],
                  [{"type": "Image", "sprite": "circle", "color": tint, "raycastTarget": False}],
                  [ui("Mark", [0.5, 0.5], [0, 0], [56, 56], [label(mark, 28, "#FFFFFF")])])
        effect_label = dict(label("", 19, "#5D6D7E", "middleLeft"))
        rows.append(ui("Row %d" % r, [0.5, 0.5], [0, 120 - 125 * r], [440, 110],
                       [{"type": "Image", "sprite": "rounded", "color": [0.94, 0.95, 0.97, 1],
                         "raycastTarget": False}],
                       [icon,
                        ui("Name", [0, 0.5], [84, 28], [220, 36], [label(text, 26, "#2B2B33", "middleLeft")],
                           pivot=[0, 0.5]),
                        ui("Effect", [0, 0.5], [84, 0], [220, 26],
                           [effect_label, {"type": "LevelLabel", "key": key, "word": effect}],
                           pivot=[0, 0.5])] + pips + [buy]))
    exit_button = ui("Exit", [1, 1], [-14, -14], [64, 64],
                     [{"type": "Image", "sprite": "circle", "color": "#E74C3C"},
                      {"type": "Button", "onClick": [{"target": panel, "component": "ShopButtonsHandler",
                                                      "method": "ExitButton"}]}],
                     [ui("X", [0.5, 0.5], [0, 0], [64, 64], [label("X", 34, "#FFFFFF")])], pivot=[1, 1])
    shop = ui("Shop Panel", [0.5, 0.5], [0, 40], [480, 520],
              [{"type": "Image", "sprite": "rounded", "color": [1, 1, 1, 0.96]},
               {"type": "ShopButtonsHandler", "hireling": hireling,
                "purchasableID": [key for _, key, _ in SHOP_ROWS],
                "cost": [price for _, _, price in SHOP_ROWS],
                "upgradeDots1": dots[0], "upgradeDots2": dots[1], "upgradeDots3": dots[2]}],
              [ui("Title", [0.5, 1], [0, -44], [300, 60], [label("SHOP", 44)])] + rows + [exit_button])
    return {"name": canvas, "layer": "UI", "components": [
        {"type": "Canvas", "sortingOrder": 10, "scaleWithScreenSize": True}], "children": [shop]}


def shop_zone(x, z, panel="Shop Canvas/Shop Panel", name="Shop"):
    """The shop's zone on the ground: standing in it opens the panel."""
    return {"name": name, "position": [x, 0, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 3], "center": [0, 1, 0]},
        {"type": "ShopUIActivater", "shopUI": panel},
        mesh("Plane", [3, 0, 3], "Zone", [0, 0.03, 0], False)],
        "children": [{"name": "Word", "position": [0, 0.09, 0], "rotation": [90, 0, 0],
                      "scale": [0.01, 0.01, 0.01], "components": [
                          {"type": "Canvas", "renderMode": "worldSpace"},
                          {"type": "RectTransform", "sizeDelta": [280, 100]},
                          label("SHOP", 90, "#1B4F72")]}]}


def road(name, x, z, w, d):
    return {"name": name, "position": [x, 0.01, z],
            "components": [mesh("Box", [w, 0.02, d], "Road", None, False)]}


def tree(x, z):
    return {"name": "Tree", "position": [x, 0, z], "components": [
        {"type": "BoxCollider", "size": [0.5, 2, 0.5], "center": [0, 1, 0]},
        {"type": "NavObstacle", "size": [0.6, 2, 0.6], "center": [0, 1, 0]},
        mesh("Cylinder", [0.35, 1.4, 0.35], "TreeTrunk", [0, 0.7, 0]),
        mesh("Sphere", [1.8, 1.8, 1.8], "Tree", [0, 2.1, 0])]}


# Every person carries a rope and a weight for the file behind the officer.
ROPE = [{"template": "rope"}, {"template": "weight"}]


def criminal(x, z, yaw=0):
    return {"name": "Criminal", "template": "criminal", "position": [x, 0, z], "rotation": [0, yaw, 0],
            "components": [{"type": "ChainEnemy"}], "children": ROPE}


def victim(x, z, yaw=0, total=1, tag=None, name="Victim", attacker=None):
    """A victim who cheers once freed: when only the victims are left in his group, or (a beaten
    victim) when his attacker, a path inside the same group, is taken more than 1.2 away."""
    handler = {"type": "VictimAnimatorHandler", "totalVictimCount": total}
    if attacker:
        handler.update(beatenGuy=True, beatingGuy=attacker, distance=1.2)
    if tag:
        handler["id"] = tag
    return {"name": name, "template": "victim", "position": [x, 0, z], "rotation": [0, yaw, 0],
            "components": [handler, {"type": "VictimSuccesVFXTrigger"}]}


def confetti(tag, x, z):
    """The bursts a crime scene's victims set off when they cheer, found by their tag."""
    return {"name": tag, "template": "confetti", "tag": tag, "position": [x, 0, z]}


def crime_scene(name, x, z, props, criminals, victims=()):
    """A crime scene that happens once: its props and its group of criminals and victims."""
    tag = name + " Confetti"
    group = {"name": name, "position": [x, 0, z],
             "children": [criminal(*c) for c in criminals] +
                         [victim(*v, total=len(victims), tag=tag) for v in victims]}
    return [group] + props_at(props, x, z) + ([confetti(tag, x, z)] if victims else [])


def props_at(props, x, z):
    """A group's children are only its persons: its props stand beside it in the scene."""
    out = []
    for p in props:
        q = dict(p)
        px, _, pz = p.get("position", [0, 0, 0])
        q["position"] = [x + px, 0, z + pz]
        out.append(q)
    return out


# The first map's four crime scenes that refill (Spawner's respawner types), as group templates:
# type, template, spawn point field, template field, criminals, victims. A victim entry may
# name the criminal beating him by index.
RESPAWNED = {
    "jewel": (0, "jewel_store_guys", "jeweleryStoreSpawnPointS", "jewelStoreGuys", "JewelStoreConfetti",
              [(1, -1.5, 90), (1.5, 1.5, 90), (-1, 2.5, 120)], [(-2, 0, 90, None)]),
    "street1": (1, "street1_guys", "street1SpawnPointS", "street1Guys", "Street1Confetti",
                [(1, -1.2, 180), (2.5, 0.5, 200)], [(1, -2, 0, 0)]),
    "car": (2, "car_theft_guys", "carTheftSpawnPointS", "carTheftGuys", None,
            [(2.2, 0), (-2.2, 1, 30)], []),
    "bank": (3, "bank_heister_guys", "bankHeistSpawnPointS", "bankHeisterGuys", "BankHeistConfetti",
             [(-1.5, -1.5, 270), (-1.5, 1.5, 270), (0, 2.8, 300)],
             [(2.3, -3.2, 270, None), (2.3, -1.6, 270, None), (2.3, 1.6, 270, None),
              (2.3, 3.2, 270, None)]),
}


def group_template(key, table=RESPAWNED):
    _, file, _, _, tag, criminals, victims = table[key]
    root = file.replace("_", " ").title()
    persons = [dict(criminal(*c), name="Criminal " + str(i + 1)) for i, c in enumerate(criminals)]
    for i, (vx, vz, yaw, by) in enumerate(victims):
        attacker = root + "/Criminal " + str(by + 1) if by is not None else None
        persons.append(victim(vx, vz, yaw, len(victims), tag, "Victim " + str(i + 1), attacker))
    return {"objects": [{"name": root, "children": persons}]}


# The emergency call's group: three criminals (the officer starts with four handcuffs) and two
# victims who cheer once all three are gone from the group. No props: the call is cleared when
# fewer than three children are left.
EMERGENCY_CRIMINALS = [(-1.6, -0.8, 60), (1.6, -0.8, 300), (0, 1.8, 180)]
EMERGENCY_VICTIMS = [(-0.9, 0.3, 160), (0.9, 0.3, 200)]
EMERGENCY_TAG = "EmergencyConfetti"
# Where the group appears: about 15 units' walk from the call spot, so a clear fits in 30 s. The
# spot lies by the start, open from the first minute, so a new player meets the call early.
EMERGENCY_SPOT = (10, -28)
EMERGENCY_SPAWN = (6, -12)


def emergency_template():
    root = "Emergency Guys"
    names = ["Criminal " + str(i + 1) for i in range(len(EMERGENCY_CRIMINALS))]
    persons = [dict(criminal(*c), name=n) for c, n in zip(EMERGENCY_CRIMINALS, names)]
    for i, (vx, vz, yaw) in enumerate(EMERGENCY_VICTIMS):
        persons.append({"name": "Victim " + str(i + 1), "template": "victim",
                        "position": [vx, 0, vz], "rotation": [0, yaw, 0], "components": [
                            {"type": "EmergencyVictimAnimatorHandler", "id": EMERGENCY_TAG,
                             "enemies": [root + "/" + n for n in names]},
                            {"type": "VictimSuccesVFXTrigger"}]})
    return {"objects": [{"name": root, "children": persons}]}


def emergency_call(at=EMERGENCY_SPOT, spawn=EMERGENCY_SPAWN):
    """The call spot at the event zone, its countdown under the balance, the group's spawn point
    and the victims' celebration. The spot is the first object. The countdown is the one on the
    screen, where the player looks, with a caption that says what it counts while it runs."""
    x, z = at
    sx, sz = spawn
    countdown = "Emergency Countdown/Countdown"
    screen = {"name": "Emergency Countdown", "layer": "UI", "components": [
        {"type": "Canvas", "sortingOrder": 5, "scaleWithScreenSize": True,
         "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
            {"name": "Backing", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                 "anchoredPosition": [-4, -112], "sizeDelta": [340, 52], "pivot": [0.5, 0.5]},
                {"type": "Image", "sprite": "rounded", "color": [0.55, 0.05, 0.05, 0.75],
                 "raycastTarget": False},
                {"type": "ShowWhileText", "watched": countdown}]},
            {"name": "Caption", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                 "anchoredPosition": [-62, -112], "sizeDelta": [210, 48], "pivot": [0.5, 0.5]},
                label("CATCH THEM IN", 23, "#FFFFFF"),
                {"type": "ShowWhileText", "watched": countdown}]},
            {"name": "Countdown", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                 "anchoredPosition": [92, -112], "sizeDelta": [120, 48], "pivot": [0.5, 0.5]},
                {"type": "Text", "text": "", "fontSize": 38, "alignment": "middleCenter",
                 "color": "#FFE14D"}]}]}
    spot = {"name": "Call Spot", "template": "call_spot", "position": [x, 0, z], "components": [
        {"type": "EmergencyCallTrigger", "emergencyCriminals": "emergency_guys",
         "emergencyCriminalsSpawnPoint": "Emergency Spawn Point",
         "counterTextMesh": [countdown]}]}
    return [spot, screen, {"name": "Emergency Spawn Point", "position": [sx, 0, sz]},
            confetti(EMERGENCY_TAG, sx, sz)]


def respawner(key, path, x, z, table=RESPAWNED, component="Spawner"):
    """A crime scene that refills: its spawn point, its respawner and its celebration, under
    path (a land's respawner sits in the land, absent until it is bought). The second map's
    respawners also carry the count of victims that never leave the group."""
    rtype, file, point_field, template_field, tag, _, victims = table[key]
    name = file.replace("_", " ").title()
    point = {"name": name + " Spawn Point", "position": [x, 0, z]}
    fields = {"type": component, "respawnerType": rtype, "respawnKey": "<Keyboard>/t"}
    if component == "NewMapSpawner":
        fields["victimCount"] = len(victims)
    fields.update({template_field: file, point_field: path + point["name"]})
    spawner = {"name": name + " Respawner", "components": [fields]}
    return [point, spawner] + ([confetti(tag, x, z)] if victims else [])


def route(number, points):
    return {"name": "Path" + str(number), "tag": "Path" + str(number),
            "children": [{"name": "Waypoint", "position": [p[0], 0, p[1]]} for p in points]}


def innocent(name, x, z, path):
    return {"name": name, "template": "innocent", "position": [x, 0, z],
            "components": [{"type": "Patrol", "pathCode": path}, {"type": "ChainEnemy"}],
            "children": ROPE}


def judges(z=COURT_Z):
    """Three judges before the courthouse, each with its queue holder and five standing places.
    Judge 2 is open from the start; judges 1 and 3 stand in areas bought at their spots."""
    children = []
    jz = z
    for code, x in ((1, -9), (2, 0), (3, 9)):
        judge = [
            {"name": "Judge " + str(code), "template": "judge", "position": [x, 0, jz],
             "rotation": [0, 180, 0],
             "components": [{"type": "LineupCriminals", "judgeCode": code,
                             "policeWanPosition": "PoliceVan/Door"}]},
            {"name": "QueuedCriminals" + str(code)},
            {"name": "Queue " + str(code), "tag": "Queue" + str(code),
             "children": [{"name": "Place", "position": [x + dx, 0, round(jz - 1.8, 3)]} for dx in (-2, -1, 0, 1, 2)]},
        ]
        if code == 2:
            children += judge
        else:
            children.append({"name": "Judge" + str(code) + " Area", "active": False, "children": judge})
    return {"name": "Judges", "children": children}


def police_van(x=VAN_AT[0], z=VAN_AT[1], yaw=0):
    return {"name": "PoliceVan", "position": [x, 0, z], "rotation": [0, yaw, 0], "components": [
        {"type": "BoxCollider", "size": [2.2, 2, 4.5], "center": [0, 1, 0]},
        {"type": "NavObstacle", "size": [2.2, 2, 4.5], "center": [0, 1, 0]},
        mesh("Box", [2.2, 1.8, 4.5], "PoliceVan", [0, 1.1, 0])],
        "children": [
            {"name": "Windows", "position": [0, 1.55, 1.2],
             "components": [mesh("Box", [2.24, 0.5, 1.4], "Glass", None, False)]},
            {"name": "Stripe", "position": [0, 0.9, 0],
             "components": [mesh("Box", [2.24, 0.25, 4.52], "Police", None, False)]},
            {"name": "Door", "position": [1.8, 0, -1]}] + wheels(1.1, 1.5, 0.42)}


def wheels(half_width, half_base, radius):
    """Four wheels under a vehicle whose body sits above them."""
    return [{"name": "Wheel", "position": [sx * half_width, radius, sz * half_base],
             "rotation": [0, 0, 90],
             "components": [mesh("Cylinder", [radius * 2, 0.3, radius * 2], "Tyre", None, False)]}
            for sx in (-1, 1) for sz in (-1, 1)]


def parked_car(x, z, yaw, material):
    """A car at the kerb, for the look of the street: the officer walks the road, not here."""
    return {"name": "Parked Car", "position": [x, 0, z], "rotation": [0, yaw, 0], "components": [
        mesh("Box", [1.8, 0.75, 3.8], material, [0, 0.7, 0]),
        mesh("Box", [1.6, 0.6, 1.9], "Glass", [0, 1.35, -0.2])],
        "children": wheels(0.9, 1.25, 0.36)}


# The first map's street furniture: the roads' middle lines (name, centre, length, along x),
# the crossings they keep clear of and how far out, lamps, benches, hydrants and parked cars.
FIRST_MAP_DECOR = {
    "roads": (("Main", 0, 0, 2 * HALF - 4, False), ("Cross", 0, 0, 2 * HALF - 4, True),
              ("North", 0, 30, 2 * HALF - 12, True), ("South", 0, -30, 2 * HALF - 12, True),
              ("West", -30, 0, 66, False), ("East", 30, 0, 66, False)),
    "crossings": (-30, 0, 30), "reach": 36,
    "lamps": ((-5, -20), (5, -8), (-5, 8), (5, 20), (-20, -5), (20, 5), (-20, 34), (20, -34)),
    "benches": ((-5.2, -12, 90), (5.2, 12, 270), (-12, 34.2, 180)),
    "hydrants": ((5, -21), (-5, 21), (21, -5)),
    "cars": ((12, -34.6, 90, "Car"), (-34.6, -24, 0, "BuildingB")),
}


def decor(layout=FIRST_MAP_DECOR):
    """Looks only, nothing to walk into: dashes down the middle of the roads, street lamps,
    benches and hydrants on the verges, cars parked at the kerb."""
    dashes = []
    crossings, reach = layout["crossings"], layout["reach"]
    for name, x, z, length, along_x in layout["roads"]:
        steps = int(length // 4)
        for i in range(steps):
            t = (i + 0.5) * 4 - length / 2
            px, pz = (x + t, z) if along_x else (x, z + t)
            # Clear of the crossings.
            cross = abs(pz if along_x else px)
            if any(abs((px if along_x else pz) - c) < 5 for c in crossings) and cross < reach:
                continue
            size = [1.6, 0.01, 0.22] if along_x else [0.22, 0.01, 1.6]
            dashes.append({"name": "Dash", "position": [px, 0.03, pz],
                           "components": [mesh("Box", size, "RoadLine", None, False)]})

    def lamp(x, z):
        return {"name": "Lamp", "position": [x, 0, z], "components": [
            mesh("Cylinder", [0.14, 3.2, 0.14], "Metal", [0, 1.6, 0]),
            mesh("Sphere", [0.45, 0.45, 0.45], "Lamp", [0, 3.3, 0], False)]}

    def bench(x, z, yaw):
        return {"name": "Bench", "position": [x, 0, z], "rotation": [0, yaw, 0], "components": [
            mesh("Box", [1.6, 0.1, 0.5], "Wood", [0, 0.45, 0]),
            mesh("Box", [1.6, 0.45, 0.08], "Wood", [0, 0.72, -0.22]),
            mesh("Box", [0.08, 0.45, 0.45], "Metal", [-0.7, 0.22, 0]),
            mesh("Box", [0.08, 0.45, 0.45], "Metal", [0.7, 0.22, 0])]}

    def hydrant(x, z):
        return {"name": "Hydrant", "position": [x, 0, z], "components": [
            mesh("Cylinder", [0.3, 0.6, 0.3], "Hydrant", [0, 0.3, 0]),
            mesh("Sphere", [0.32, 0.22, 0.32], "Hydrant", [0, 0.62, 0]),
            mesh("Cylinder", [0.5, 0.1, 0.16], "Hydrant", [0, 0.38, 0])]}

    def bin_(x, z):
        return {"name": "Bin", "position": [x, 0, z], "components": [
            mesh("Cylinder", [0.5, 0.8, 0.5], "Metal", [0, 0.4, 0]),
            mesh("Cylinder", [0.56, 0.08, 0.56], "Barrier", [0, 0.82, 0], False)]}

    props = [lamp(x, z) for x, z in layout["lamps"]]
    props += [bench(*b) for b in layout["benches"]]
    # A bin at the end of every bench, along its length.
    for x, z, yaw in layout["benches"]:
        a = math.radians(yaw)
        props.append(bin_(round(x + 1.2 * math.cos(a), 3), round(z - 1.2 * math.sin(a), 3)))
    props += [hydrant(x, z) for x, z in layout["hydrants"]]
    props += [parked_car(*c) for c in layout["cars"]]
    return {"name": "Decor", "children": dashes + props}


def pavements(roads, width=1.6):
    """A pavement each side of every road, and a kerb at its edge, broken where another road
    crosses: flat, below the roads' own surface, so a crossing shows the road."""
    rects = [(x - w / 2, z - d / 2, x + w / 2, z + d / 2) for _, x, z, w, d in roads]
    out = []
    for name, x, z, w, d in roads:
        along_x = w > d
        length, across = (w, d) if along_x else (d, w)
        lo = (x if along_x else z) - length / 2
        for side in (-1, 1):
            edge = (z if along_x else x) + side * across / 2
            # The stretches of this edge that no other road covers.
            cuts = []
            for r in rects:
                a0, b0, a1, b1 = (r[0], r[1], r[2], r[3]) if along_x else (r[1], r[0], r[3], r[2])
                if b0 - width <= edge <= b1 + width and (a1 - a0) < length - 1e-6:
                    cuts.append((a0 - width, a1 + width))
            start = lo
            for c0, c1 in sorted(cuts) + [(lo + length, lo + length)]:
                end = min(c0, lo + length)
                if end - start > 1.0:
                    mid, run = (start + end) / 2, end - start
                    walk_at = edge + side * width / 2
                    kerb_at = edge + side * 0.08
                    for part, at, size_across, height, material in (
                            ("Pavement", walk_at, width, 0.015, "Sidewalk"),
                            ("Kerb", kerb_at, 0.16, 0.09, "Metal")):
                        pos = [mid, height / 2, at] if along_x else [at, height / 2, mid]
                        size = [run, height, size_across] if along_x else [size_across, height, run]
                        out.append({"name": part, "position": pos,
                                    "components": [mesh("Box", size, material, None, False)]})
                start = max(start, c1)
    return {"name": "Pavements", "children": out}


def streets(half, ring, ring_across, ring_along, main_north=None):
    """The ground (half wide each way), the walkable surface and the roads: a cross through the
    middle and a ring ring out from it. Main Street ends at main_north when given (a square
    there), else it runs the length of the town."""
    north = half - 2 if main_north is None else main_north
    south = -(half - 2)
    roads = [("Main Street", 0, (north + south) / 2, 8, north - south),
             ("Cross Street", 0, 0, 2 * half - 4, 8),
             ("North Road", 0, ring, ring_across, 6), ("South Road", 0, -ring, ring_across, 6),
             ("West Road", -ring, 0, 6, ring_along), ("East Road", ring, 0, 6, ring_along)]
    return [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [2 * half, 1, 2 * half]},
            mesh("Box", [2 * half, 1, 2 * half], "Grass", None, False)]},
        {"name": "Walkable", "components": [{"type": "NavSurface", "size": [2 * half - 2, 2 * half - 2]}]},
    ] + [road(*r) for r in roads] + [pavements(roads)]


def prop(name, size, material, at=(0, 0)):
    """Something solid standing at a crime scene, in the officer's and the agents' way."""
    return {"name": name, "position": [at[0], 0, at[1]], "components": [
        {"type": "BoxCollider", "size": size, "center": [0, size[1] / 2, 0]},
        {"type": "NavObstacle", "size": size, "center": [0, size[1] / 2, 0]},
        mesh("Box", size, material, [0, size[1] / 2, 0])]}


def town():
    objs = streets(HALF, 30, 2 * HALF - 12, 66, main_north=COURT_Z - 5) + [
        # The police station, where the officer starts.
        building("Police Station", -17, -37, 12, 8, 5, "PoliceVan", "PoliceCap"),
        # The courthouse behind the judges.
        building("Courthouse", 0, COURT_Z + 5.5, 20, 7, 6, "Sidewalk", "Roof"),
        # Blocks between the roads.
        building("Shop Row", -17, 16, 10, 8, 4, "BuildingA"),
        building("Flats", 17, 16, 10, 8, 7, "BuildingB"),
        building("Offices", -16, -16, 10, 8, 6, "BuildingC"),
        building("Cafe", 16, -16, 10, 8, 3.5, "BuildingA", "Wood"),
    ]
    for x, z in [(-8, -22), (8, -22), (-36, -24), (-24, 26), (24, 26), (-8, 26), (8, 26),
                 (-24, -30), (24, 30)]:
        objs.append(tree(x, z))
    # The props of the crime scenes; each scene is a group of its criminals and victims.
    car = {"name": "Car", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "size": [2, 1.3, 4], "center": [0, 0.65, 0]},
        {"type": "NavObstacle", "size": [2, 1.3, 4], "center": [0, 0.65, 0]},
        mesh("Box", [2, 1, 4], "Car", [0, 0.6, 0]),
        mesh("Box", [1.8, 0.7, 2], "Glass", [0, 1.35, -0.2])]}
    safe = {"name": "Safe", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]},
        {"type": "NavObstacle", "size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]},
        mesh("Box", [1.2, 1.2, 1.2], "Criminal", [0, 0.6, 0])]}
    jewels = {"name": "Jewels", "position": [0, 0, 0], "components": [
        mesh("Sphere", [0.5, 0.5, 0.5], "Jewel", [0, 0.8, 0])]}
    crates = {"name": "Crates", "position": [1.5, 0, 2.5], "components": [
        {"type": "BoxCollider", "size": [2, 1.4, 1.4], "center": [0, 0.7, 0]},
        {"type": "NavObstacle", "size": [2, 1.4, 1.4], "center": [0, 0.7, 0]},
        mesh("Box", [2, 1.4, 1.4], "Wood", [0, 0.7, 0])]}
    # The crime scenes open from the start, 15 criminals at about 75 coins each, all within a
    # short walk of the middle judge; the street and the car theft refill, and the lands hold the
    # others.
    objs += [
        {"name": "Street Scene", "children": respawner("street1", "Street Scene/", 10, 6)},
        {"name": "Car Theft", "children": respawner("car", "Car Theft/", -10, -6) +
         props_at([car], -10, -6)},
        # Room between the persons and the props, so the officer can reach each one.
        *crime_scene("Park Mugging", -16, 7, [prop("Bench", [2.4, 0.6, 0.7], "Wood", (0, 1.5))],
                    [(-2, -1, 0), (2, -1, 0), (0, -2.5, 0)], [(0, 0.5, 180)]),
        *crime_scene("Market Pickpockets", 16, -7, [prop("Stall", [3, 1.2, 1.2], "BuildingA")],
                    [(-2, 1.8, 180), (2, 1.8, 180)], [(3.5, -0.5, 270)]),
        *crime_scene("Alley Deal", -21, -7, [prop("Bins", [1.2, 1.2, 3], "Barrier", (-4, 0))],
                    [(0, -2, 90), (0.5, 2, 90), (2.5, 0, 270)], [(-1.5, 3.5, 90)]),
        *crime_scene("Night Club Fight", 23, 7, [prop("Door", [0.6, 2.4, 3], "BuildingB", (3.5, 0))],
                    [(-2, -2, 90), (-2, 2, 90), (1, 0, 270)], [(0, -4, 0)]),
    ]
    # Each land is a walk-in building with its crime scene inside, absent until bought; a fence
    # stands on its lot meanwhile. Each is a short walk from the side judge bought before it.
    lands = [
        ("Land1", -39, 14, hall("Jewel Store", -39, 14, 8, 10, 4, "BuildingB", "Jewel", door_side=1,
                                contents=[jewels]),
         respawner("jewel", "Lands/Land1/", -39, 14)),
        ("Land2", 39, -2, hall("Bank", 39, -2, 8, 10, 5, "Sidewalk", "PoliceCap", contents=[safe]),
         respawner("bank", "Lands/Land2/", 39, -2)),
        ("Land3", 39, 22, hall("Warehouse", 39, 22, 8, 10, 4.5, "BuildingC", "Wood"),
         crime_scene("Warehouse Break-in", 39, 22, [crates],
                     [(-1, -2, 270), (0.5, 0, 250), (-1.5, 2, 300), (1.5, -3, 270)],
                     [(2, -3, 300)])),
    ]
    objs.append(decor())
    objs.append({"name": "Lands", "children": [
        {"name": key, "active": False, "children": [building_] + scene}
        for key, x, z, building_, scene in lands]})
    objs.append({"name": "Fences", "children": [
        dict(fence(x, z, 11, 12), name=key + " Fence") for key, x, z, _, _ in lands]})
    # The event zone around the call spot, where emergency calls come in: the camera zooms in
    # while the officer stands near it.
    objs += [
        {"name": "Event Zone", "layer": "EventZone", "position": [EMERGENCY_SPOT[0], 0, EMERGENCY_SPOT[1]],
         "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 4], "center": [0, 1, 0]},
            mesh("Plane", [4, 0, 4], "Zone", [0, 0.03, 0], False)]},
        {"name": "Event Zoom", "components": [
            {"type": "EventZoomHandler", "layermask": ["EventZone"]}]},
    ]
    # The innocents walk loops south of the court, across the streets the officer works.
    objs += [
        route(1, [(-25, -24), (-25, 2), (-6, 2), (-6, -24)]),
        route(2, [(24, -24), (6, -24), (6, 2), (24, 2)]),
        innocent("Innocent", -25, -20, 1),
        innocent("Innocent", -6, -10, 1),
        innocent("Innocent", 20, -24, 2),
        {"name": "PathBonus", "tag": "PathBonus", "children": [
            {"name": "Waypoint", "position": p} for p in
            [[-30, 0, -30], [-30, 0, 30], [30, 0, 30], [30, 0, -30]]]},
        {"name": "Bonus Spawn", "position": [-30, 0, -30]},
        {"name": "Bonus Criminals", "components": [
            {"type": "BonusCriminalSpawner", "spawnPoint": "Bonus Spawn",
             "bonusCriminal": "bonus_criminal", "hasSpawned": False, "counter": 20}]},
    ]
    return objs


# Where each first-map area's spot stands: at the door of its land, or by its judge.
SPOT_AT = {"Land1": (-30, 14), "Land2": (30, -6), "Land3": (30, 18), "Judge1": (-7, 4),
           "Judge3": (7, 4)}


def steps_at(steps):
    """Progression rows (key, price, reveal balance) with each area's spot, area and fence."""
    out = []
    for key, cost, reveal in steps:
        x, z = SPOT_AT[key]
        area = "Judges/%s Area" % key if key.startswith("Judge") else "Lands/" + key
        fence_ = None if key.startswith("Judge") else "Fences/%s Fence" % key
        out.append((key, x, z, cost, area, fence_, reveal))
    return out


# The map's progression, in the order the balance reveals it: store key, price, and the balance
# that reveals the spot. A spot shows well before it is affordable, so each area is first
# something to save for and then something bought: each is revealed about half way through the
# saving for the one before it. A second judge comes first, so the lands
# beside the town each have a judge near them when they open; the calls, open from the start,
# carry the later prices.
PROGRESSION = steps_at([
    ("Judge1", 120, 100),
    ("Land1", 6000, 110),
    ("Judge3", 10000, 3000),
    ("Land2", 13500, 5000),
    ("Land3", 17000, 6800),
])
# The variants take no calls, so their areas are priced for the officer's catches alone, in the
# same order and with the same early reveals.
QUIET_PROGRESSION = steps_at([
    ("Judge1", 120, 100),
    ("Land1", 1200, 750),
    ("Judge3", 1700, 1350),
    ("Land2", 3000, 2100),
    ("Land3", 5000, 3500),
])
# The movement turns every stick direction 20 degrees to the right, so the camera looks along
# that heading: pushing up walks the officer straight up the screen.
CAMERA_YAW = 20
OFFICER_START = (0, 1.02, -30)


def yawed(v, degrees=CAMERA_YAW):
    """v turned about the vertical axis as the engine's yaw turns +z towards +x."""
    a = math.radians(degrees)
    x, y, z = v
    return [round(x * math.cos(a) + z * math.sin(a), 3), y,
            round(-x * math.sin(a) + z * math.cos(a), 3)]


# The follow view: high above and behind the officer through a long lens, so near roofs don't
# swell over the street and what he walks to stays in frame. The camera looks down its pitch at
# the officer from CAMERA_DISTANCE away.
CAMERA_PITCH = 55
CAMERA_DISTANCE = 44
CAMERA_FOV = 40
# The line's view still widens by the follow's own step per criminal; past this the town
# would shrink to nothing at this distance.
CAMERA_FOV_LIMIT = 64


def back_along_view(distance, pitch=CAMERA_PITCH):
    """Where a camera at pitch stands, relative to what it looks at from distance away."""
    a = math.radians(pitch)
    return yawed((0, round(distance * math.sin(a), 3), round(-distance * math.cos(a), 3)))


CAMERA_OFFSET = back_along_view(CAMERA_DISTANCE)
CAMERA_ANGLES = [CAMERA_PITCH, CAMERA_YAW, 0]
CAMERA_ZOOMED_ANGLES = [CAMERA_PITCH, CAMERA_YAW, 0]
CAMERA_ZOOMED_FOV = 44


def emergency_zoom(spot, spawn):
    """The event zone's view, relative to the officer on the call spot: it looks at the middle
    between him and where the call's group appears, from far enough that both stay in frame."""
    mx, mz = (spawn[0] - spot[0]) / 2, (spawn[1] - spot[1]) / 2
    # The portrait screen is narrower than it is tall: the group must fit the width.
    half_width = math.hypot(mx, mz) + 4
    distance = max(CAMERA_DISTANCE, half_width / (math.tan(math.radians(CAMERA_ZOOMED_FOV / 2)) * 9 / 16))
    back = back_along_view(distance)
    return [round(back[0] + mx, 3), back[1], round(back[2] + mz, 3)]


# The camera over a pad during its flight: on the follow view's line of sight (the flight keeps
# the follow's tilt), aimed at the pad, and farther back the farther the area it opens lies, so
# both are in frame. What stands in front of the pad is thinned away by the renderer.
SHOWCASE_DISTANCE = 40


def showcase_point(pad, area):
    """The flight's peak for the pad at (x, z) that opens an area whose middle is at (x, z)."""
    spread = math.hypot(area[0] - pad[0], area[1] - pad[1])
    back = back_along_view(SHOWCASE_DISTANCE + spread)
    return [round(pad[0] + back[0], 3), back[1], round(pad[1] + back[2], 3)]


def middle_of(objects, path):
    """The ground middle (x, z) of the scene object at path: of its own place and its direct
    children's, each child's place taken within it. None when nothing there has a place."""
    found = None
    for name in path.split("/"):
        found = next((o for o in objects if o.get("name") == name), None)
        if found is None:
            return None
        objects = found.get("children", [])
    base = found.get("position", [0, 0, 0])
    places = [[base[0] + c["position"][0], base[2] + c["position"][2]]
              for c in found.get("children", []) if "position" in c]
    if not places:
        return (base[0], base[2]) if "position" in found else None
    return (sum(p[0] for p in places) / len(places), sum(p[1] for p in places) / len(places))


def progression(steps, free, world=()):
    """The spots in the order the balance reveals them, the camera's flight point for each, and
    the manager that flies there; world is the scene the areas stand in."""
    spots, points = [], []
    for key, x, z, cost, area, barrier, *_ in steps:
        spots.append(spot(key + " Spot", x, z, key, cost, area, "Spots/" + key + " Spot", barrier, free))
        points.append({"name": key, "position": showcase_point((x, z), middle_of(world, area) or (x, z))})
    manager = {"type": "ZoomManager", "timers": [1.2, 1.5, 1.2],
               "requiredMoneyAmounts": [(step[6:] or step[3:4])[0] for step in steps],
               "zoomableAreas": ["Showcase Points/" + key for key, *_ in steps],
               "areasToUnlock": ["Spots/" + key + " Spot" for key, *_ in steps]}
    return [{"name": "Spots", "children": spots},
            {"name": "Showcase Points", "children": points},
            {"name": "Zoom Manager", "components": [manager]}]


def arrow_pivot():
    """The guidance arrow: flat on the ground in front of the officer, breathing softly."""
    arrow = "Officer/Arrow Pivot/Arrow"

    def head(side):
        part = mesh("Box", [0.24, 0.06, 0.66], None, None, False)
        part.update({"type": "MeshPart", "outfit": arrow})
        del part["material"]
        return {"name": "Head " + ("R" if side > 0 else "L"), "position": [0.21 * side, 0, 0.14],
                "rotation": [0, -45 * side, 0], "components": [part]}

    return {"name": "Arrow Pivot", "position": [0, -0.95, 0], "children": [
        {"name": "Arrow", "position": [0, 0, 1.7], "components": [
            mesh("Box", [0.24, 0.06, 0.75], "Arrow", [0, 0, -0.33], False),
            {"type": "Arrow", "judge": "Judges/Judge 2"},
            {"type": "Pulse", "amplitude": 0.18, "period": 0.9}],
         "children": [head(1), head(-1)]}]}


# Near the first map's start: the speed and handcuff spots either side of the way north, the
# hire spot by the station where the hireling waits, and the shop. No pad lies on the way to
# another: walking to the hire spot over the handcuff pad would buy a handcuff each time.
# The hireling's speed and capacity spots stand west of the start, on show once he is hired.
FIRST_MAP_UPGRADE_SPOTS = {"speed": (3, -17), "handcuff": (-3, -17), "hire": (-6, -35),
                           "shop": (6, -35), "hireling_speed": (-10, -26),
                           "hireling_capacity": (-14, -26)}


def upgrades(at=FIRST_MAP_UPGRADE_SPOTS):
    """The speed, handcuff and hire spots and the shop at their places, with the shop's panel,
    and the hireling's speed and capacity spots, which the hire shows."""
    helper = {"name": "Hireling Spots", "active": False, "children": [
        upgrade_spot("hireling_speed", "Hireling Speed Spot", *at["hireling_speed"],
                     HIRELING_SPEED_PRICE),
        upgrade_spot("hireling_capacity", "Hireling Capacity Spot", *at["hireling_capacity"],
                     HIRELING_CAPACITY_PRICE)]}
    return [{"name": "Upgrades", "children": [
        speed_spot(*at["speed"]), handcuff_spot(*at["handcuff"]),
        hire_spot(*at["hire"], after="Upgrades/Hireling Spots"), shop_zone(*at["shop"]), helper]},
        shop_panel()]


def gameplay(name, extra_speed=None, steps=PROGRESSION, free=False, showcase=1.35,
             emergency=False):
    scene = play_scene(name, town(), OFFICER_START, [-8, 0, -31], [judges(), police_van()],
                       [[-3, 0.1, -24], [3, 0.1, -22]], extra_speed, showcase)
    scene["objects"] += progression(steps, free, scene["objects"]) + upgrades() + portal()
    if emergency:
        scene["objects"] += emergency_call()
    return scene


def play_scene(name, world, start, hireling_at, court, loose_handcuffs, extra_speed, showcase,
               call=(EMERGENCY_SPOT, EMERGENCY_SPAWN)):
    """What every gameplay scene holds around its town: the game manager, the officer and his
    lines, the waiting hireling, the court, the balance, the camera and the stick. showcase is
    how many times the follow's distance a bought area is shown from; call is the event zone's
    spot and where its group appears, which its zoom keeps in view."""
    officer = {"name": "Officer", "template": "officer", "position": list(start),
               "children": [
                   {"template": "handcuff_stack", "components": [
                       {"type": "HandcuffPositionHandler", "addHandcuffKey": "<Keyboard>/h"}]},
                   {"template": "weight", "position": [0, -0.2, -0.3]},
                   {"template": "handcuff_destroyer"},
                   arrow_pivot()]}
    if extra_speed is not None:
        officer["components"] = [{"type": "PlayerController", "ABTestExtraSpeed": extra_speed}]
    objs = [
        {"name": "GameManager", "components": [
            {"type": "GameManager", "hancuffOn": True, "isCostumeChange": False,
             "handcuffGameObject": "handcuff", "ropeClone": "rope", "restartKey": "<Keyboard>/r"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "DirectionalLight"}]},
    ] + world + [
        officer,
        {"name": "Criminals", "tag": "Criminals"},
        {"name": "Criminals (Hireling)", "tag": "Criminals (Hireling)"},
        # The second officer waits by the station until he is hired.
        {"name": "Hireling", "template": "hireling", "active": False, "position": hireling_at,
         "components": [
                        {"type": "HirelingMovement", "startSpeed": HIRELING_START_SPEED,
                         "speedIncreaseCoefficient": HIRELING_SPEED_STEP}]},
    ] + court + [{"template": "handcuff", "position": p} for p in loose_handcuffs] + [
        {"name": "Money Label", "template": "money_label"},
        {"name": "Balance", "components": [{"type": "MoneyManager", "increaseMoneyInput": "<Keyboard>/m"}]},
        # The rig starts where the follow would put it, so the first frame shows the officer.
        {"name": "Main Camera", "template": "camera_rig",
         "position": [start[i] + CAMERA_OFFSET[i] for i in range(3)],
         "rotation": CAMERA_ANGLES,
         "components": [{"type": "Camera", "fieldOfView": CAMERA_FOV},
                        {"type": "CameraFollow", "target": "Officer", "offset": CAMERA_OFFSET,
                         "initialFOV": CAMERA_FOV, "FOVLimit": CAMERA_FOV_LIMIT,
                         "defaultEulerAngles": CAMERA_ANGLES,
                         "zoomedEulerAngles": CAMERA_ZOOMED_ANGLES,
                         "zoomedPosOffset": emergency_zoom(*call), "zoomedFov": CAMERA_ZOOMED_FOV,
                         "zoomOffsetForABTest": back_along_view(CAMERA_DISTANCE * showcase)}]},
        {"name": "Canvas", "template": "joystick_ui"},
        # The frame-time read-out sits where the balance is; F1's overlay shows frame time here.
        {"name": "FPS", "active": False, "components": [{"type": "FPSDisplayer"}]},
    ]
    return {"name": name, "objects": objs}


# The first map's areas: once every one is bought, a portal spot by the station opens and the
# gate it reveals takes the officer to the second map (build index 4).
FIRST_MAP_AREAS = ["Land1", "Judge1", "Land2", "Judge3", "Land3"]
PORTAL_AT = (4, -38)
# About three minutes of the first map's income once its areas are bought: the second map comes
# soon after.
PORTAL_COST = 6000
SECOND_MAP_INDEX = 4


def sign(text, height, font=64, width=420):
    """A name over a place, in the world, facing the camera."""
    return {"name": "Sign", "position": [0, height, 0], "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "Canvas", "renderMode": "worldSpace"},
                           {"type": "RectTransform", "sizeDelta": [width, 90]}],
            "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": text, "fontSize": font, "alignment": "middleCenter",
                 "color": "#FFFFFF"}]}]}


def signpost(text, x, z):
    """A board on a post at the front of a place, with its name."""
    return {"name": "Signpost", "position": [x, 0, z], "children": [
        {"name": "Post", "components": [mesh("Cylinder", [0.16, 2.4, 0.16], "Metal", [0, 1.2, 0])]},
        {"name": "Board", "position": [0, 2.6, 0],
         "components": [mesh("Box", [4.4, 1.0, 0.1], "PoliceVan", None, False)]},
        dict(sign(text, 2.6, 60), position=[0, 2.6, -0.07])]}


def gate(name, x, z, leads_to, build_index, material, label):
    """An archway the officer walks through to another map: its trigger stores the map and loads
    its scene."""
    posts = [{"name": "Post", "position": [sx * 1.7, 0, 0], "components": [
        mesh("Box", [0.5, 3.2, 0.5], material, [0, 1.6, 0])]} for sx in (-1, 1)]
    return {"name": name, "position": [x, 0, z], "children": posts + [
        {"name": "Lintel", "position": [0, 3.2, 0],
         "components": [mesh("Box", [3.9, 0.5, 0.6], material, [0, 0.25, 0])]},
        {"name": "Glow", "position": [0, 0.03, 0],
         "components": [mesh("Plane", [3, 0, 2], "Zone", None, False)]},
        sign(label, 4.3),
        {"name": "Way", "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2.8, 2.5, 1.2], "center": [0, 1.25, 0]},
            {"type": "MapGate", "map": leads_to, "buildIndex": build_index}]}]}


def portal():
    """The portal spot and the gate it reveals, hidden by the forwarder until every area is
    bought; the forwarder also sends on a player whose stored map is the second."""
    x, z = PORTAL_AT
    pad = spot("Portal Spot", 0, 0, "SecondMap", PORTAL_COST, "Portal/Gate", "Portal/Portal Spot")
    # Its name goes with the pad once bought; the gate carries its own.
    pad["children"].append(dict(signpost("To the city", 0, 2.4), name="Portal Sign"))
    return [{"name": "Portal", "active": False, "position": [x, 0, z],
             "children": [pad, gate("Gate", 5.5, 0, 2, SECOND_MAP_INDEX, "Jewel", "To the city")]},
            {"name": "Map Forwarder", "components": [
                {"type": "MapForwarder", "areaKeys": FIRST_MAP_AREAS, "portal": "Portal",
                 "secondMapIndex": SECOND_MAP_INDEX}]}]


# The second map: a larger town (130 x 130) around a jewel store open from the start and five
# lands bought at their spots, each with its own crime scene kept populated by a NewMapSpawner.
# Its area keys are its own, so the first map's progress is untouched by it.
HALF2 = 65
SECOND_START = (0, 1.02, -50)
# The second map's land groups (NewMapSpawner's respawner types 1 to 5), in the shape of
# RESPAWNED; the jewel store (type 0) uses the first map's jewel store group. Land 3's copies are
# turned to face -90 by its respawner, so its layout is written for that.
LANDS = {
    "land1": (1, "land1_guys", "land1SpawnPointS", "land1Guys", "Land1Confetti",
              [(2.2, 0.5, 270), (-2.2, 1, 90)], [(0, -2.5, 0, 0)]),
    "land2": (2, "land2_guys", "land2SpawnPointS", "land2Guys", None,
              [(-1.5, -2, 90), (1.5, -2, 270), (0, 1.5, 180)], []),
    "land3": (3, "land3_guys", "land3SpawnPointS", "land3Guys", "Land3Confetti",
              [(-1.5, -1.5, 0), (1.5, -1.5, 0), (0, 2.5, 180)],
              [(-2.8, 2, 90, None), (2.8, 2, 270, None)]),
    "land4": (4, "land4_guys", "land4SpawnPointS", "land4Guys", "Land4Confetti",
              [(-1, -2.5, 90), (1.5, -1, 270), (-1.5, 1.5, 90), (1, 3, 200)], [(2.5, 2, 270, None)]),
    "land5": (5, "land5_guys", "land5SpawnPointS", "land5Guys", "Land5Confetti",
              [(-2, -1, 90), (2, -1, 270), (0, 2.2, 180)], [(-3, 2.5, 120, None), (3, 2.5, 240, None)]),
}
# Key, spot position, price and the area it shows, with its fence; every spot is on show from
# the start ("ZoomState" is shared with the first map and arrives full).
SECOND_PROGRESSION = [
    ("Map2Land1", -7, -16, 200, "Lands/Land1", "Fences/Land1 Fence"),
    ("Map2Judge1", -7, 4, 5200, "Judges/Judge1 Area", None),
    ("Map2Land2", -30, 8, 6000, "Lands/Land2", "Fences/Land2 Fence"),
    ("Map2Land3", 30, 13, 8000, "Lands/Land3", "Fences/Land3 Fence"),
    ("Map2Judge3", 7, 4, 9400, "Judges/Judge3 Area", None),
    ("Map2Land4", -20, 38, 10500, "Lands/Land4", "Fences/Land4 Fence"),
    ("Map2Land5", 24, -12, 12000, "Lands/Land5", "Fences/Land5 Fence"),
]
# Kept free for the upgrade spots and the shop the first map has: speed, handcuffs, hire, the
# hireling's speed and capacity, and the shop counter. Each is a clear patch of pavement.
# As on the first map: the speed and handcuff spots in sight of the start (clear of the jewel
# store's door), the hire spot and the shop just behind it, by the hireling and the way back.
SECOND_MAP_UPGRADE_SPOTS = {"speed": (-3, -39), "handcuff": (3, -39), "hire": (-7, -55),
                            "shop": (6, -55), "hireling_speed": (-11, -45),
                            "hireling_capacity": (-15, -45)}
SECOND_MAP_DECOR = {
    "roads": (("Main", 0, 0, 2 * HALF2 - 4, False), ("Cross", 0, 0, 2 * HALF2 - 4, True),
              ("North", 0, 50, 2 * HALF2 - 20, True), ("South", 0, -50, 2 * HALF2 - 20, True),
              ("West", -50, 0, 106, False), ("East", 50, 0, 106, False)),
    "crossings": (-50, 0, 50), "reach": 56,
    "lamps": ((-5, -20), (5, -10), (-5, 8), (5, 22), (-5, 36), (5, -38), (-20, -5), (20, 5),
              (-36, 5), (36, -5), (-20, 54), (20, -54), (-46, 30), (46, 30), (-46, -36), (46, 20)),
    "benches": ((-5.2, -14, 90), (5.2, 14, 270), (-12, 54.2, 180), (12, 54.2, 180), (-46.8, 0, 90)),
    "hydrants": ((5, -21), (-5, 21), (21, -5), (-21, 5), (46.5, -20), (-46.5, 20)),
    "cars": ((12, -54.6, 90, "Car"), (-34.6, -44, 0, "BuildingB"), (34.6, 40, 0, "Car"),
             (-24, 4.6, 90, "BuildingA"), (54.6, 36, 0, "BuildingC")),
}
SECOND_EMERGENCY_SPOT = (24, 40)
SECOND_EMERGENCY_SPAWN = (16, 32)
WAY_BACK_AT = (-5, -61)


def second_map_town():
    def car(name, at, material):
        return dict(prop(name, [2, 1.3, 4], material, at), children=[
            {"name": "Glass", "position": [0, 1.35, -0.2],
             "components": [mesh("Box", [1.8, 0.7, 2], "Glass", None, False)]}])

    # As on the first map, the court stands in the middle, where Main Street ends in a square,
    # and every crime scene is within a short walk of a judge open when it opens.
    objs = streets(HALF2, 50, 2 * HALF2 - 20, 106, main_north=COURT_Z - 5) + [
        building("Police Station", -17, -57, 12, 8, 5, "PoliceVan", "PoliceCap"),
        building("Courthouse", 0, COURT_Z + 5.5, 20, 7, 6, "Sidewalk", "Roof"),
        building("Library", 30, 59, 14, 8, 5, "BuildingC"),
        building("Apartments", -30, 59, 14, 8, 8, "BuildingB"),
        building("Offices", -30, -34, 10, 8, 6, "BuildingC"),
        building("Shop Row", -36, -14, 10, 8, 4, "BuildingA"),
        building("Cafe", 20, 10, 10, 8, 3.5, "BuildingA", "Wood"),
        building("Hotel", 30, -34, 10, 8, 7, "BuildingB"),
        building("Tower", -58, 30, 10, 10, 10, "Sidewalk"),
        building("Garage", 58, 30, 10, 10, 4, "BuildingA", "Wood"),
        # The jewel store, open from the start, its door on Main Street.
        hall("Jewel Store", 14, -16, 8, 10, 4, "BuildingB", "Jewel", door_side=-1, contents=[
            {"name": "Jewels", "components": [mesh("Sphere", [0.5, 0.5, 0.5], "Jewel", [0, 0.8, 0])]}]),
        {"name": "Jewel Store Scene", "children": respawner(
            "jewel", "Jewel Store Scene/", 14, -16, component="NewMapSpawner")},
        dict(signpost("Jewel Store", 14, -21.8), name="Jewel Store Sign"),
        decor(SECOND_MAP_DECOR),
    ]
    for x, z in [(-8, -24), (8, -20), (-27, 8), (-8, 30), (8, 30), (40, 40), (-40, -40), (24, -40),
                 (-44, 44), (44, -30), (-58, 10), (58, 10)]:
        objs.append(tree(x, z))
    # Key, lot, name on its sign, what stands there once bought.
    lands = [
        ("Land1", -16, -16, "Car Lot", [car("Car", (-4.5, 3), "Car"), car("Van", (4.5, 3), "BuildingB")]),
        ("Land2", -30, 20, "Bank", [hall("Bank", 0, 0, 8, 10, 5, "Sidewalk", "PoliceCap", door_side=1,
                                 contents=[prop("Safe", [1.2, 1.2, 1.2], "Criminal", (-2.5, 0))])]),
        ("Land3", 30, 25, "Museum", [hall("Museum", 0, 0, 10, 10, 5, "BuildingC", "Roof", contents=[
            prop("Statue", [1, 2, 1], "Jewel", (0, -3.5))])]),
        ("Land4", -28, 38, "Warehouse", [hall("Warehouse", 0, 0, 8, 10, 4.5, "BuildingC", "Wood", door_side=1,
                                  contents=[prop("Crates", [2, 1.4, 1.4], "Wood", (-2, 3.5))])]),
        ("Land5", 34, -12, "Docks", [prop("Containers", [2.4, 2.4, 5], "Car", (4, 0)),
                            prop("Barrels", [1.2, 1.2, 1.2], "Barrier", (-1, -4.5))]),
    ]
    # A land's props stand at its lot; its respawner's spawn point is its middle.
    objs.append({"name": "Lands", "children": [
        {"name": key, "active": False, "position": [x, 0, z], "children": props + respawner(
            key.lower(), "Lands/" + key + "/", 0, 0, LANDS, "NewMapSpawner")}
        for key, x, z, _, props in lands]})
    objs.append({"name": "Fences", "children": [
        dict(fence(x, z, 12, 12), name=key + " Fence") for key, x, z, _, _ in lands]})
    # Each lot is paved and named from the start, so a player sees what a spot buys.
    objs.append({"name": "Lots", "children": [
        {"name": key + " Lot", "position": [x, 0.012, z],
         "components": [mesh("Box", [12, 0.02, 12], "Sidewalk", None, False)],
         "children": [signpost(title, 0, -6.6)]} for key, x, z, title, _ in lands]})
    objs += [
        {"name": "Event Zone", "layer": "EventZone", "position": list(SECOND_EMERGENCY_SPOT[:1]) + [0] +
         list(SECOND_EMERGENCY_SPOT[1:]), "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 4], "center": [0, 1, 0]},
            mesh("Plane", [4, 0, 4], "Zone", [0, 0.03, 0], False)]},
        {"name": "Event Zoom", "components": [
            {"type": "EventZoomHandler", "layermask": ["EventZone"]}]},
        route(1, [(-44, -44), (-44, 2), (-6, 2), (-6, -44)]),
        route(2, [(44, -46), (6, -46), (6, 2), (44, 2)]),
        innocent("Innocent", -44, -20, 1),
        innocent("Innocent", -6, -30, 1),
        innocent("Innocent", -20, 2, 1),
        innocent("Innocent", 30, -46, 2),
        innocent("Innocent", 6, -10, 2),
        # The bonus criminal runs the south-east block, past the start and the jewel store.
        {"name": "PathBonus", "tag": "PathBonus", "children": [
            {"name": "Waypoint", "position": p} for p in
            [[0, 0, -50], [0, 0, 0], [50, 0, 0], [50, 0, -50]]]},
        {"name": "Bonus Spawn", "position": [50, 0, -50]},
        {"name": "Bonus Criminals", "components": [
            {"type": "BonusCriminalSpawner", "spawnPoint": "Bonus Spawn",
             "bonusCriminal": "bonus_criminal", "hasSpawned": False, "counter": 20}]},
        # The way back to the first map: through the loader, which picks the player's variant.
        gate("Way Back", WAY_BACK_AT[0], WAY_BACK_AT[1], 1, 0, "PoliceCap", "Back to town"),
    ]
    return objs


def second_map():
    scene = play_scene("Second Map", second_map_town(), SECOND_START, [-8, 0, -51],
                       [judges(), police_van(-22, 10)], [[-3, 0.1, -44], [3, 0.1, -42]], None,
                       1.35, (SECOND_EMERGENCY_SPOT, SECOND_EMERGENCY_SPAWN))
    steps = progression(SECOND_PROGRESSION, False, scene["objects"])
    steps[-1]["components"][0]["isAreaZoomActive"] = False
    scene["objects"] += (steps + upgrades(SECOND_MAP_UPGRADE_SPOTS) +
                         emergency_call(SECOND_EMERGENCY_SPOT, SECOND_EMERGENCY_SPAWN))
    return scene


# The longest walk from a crime scene to the nearest judge open when it is: the scenes open from
# the start have the middle judge, and each land also has the side judges bought before it.
LONGEST_WALK = 35
JUDGE_X = {"Judge1": -9, "Judge2": 0, "Judge3": 9}


def check_walks(name, start_scenes, steps):
    open_judges = ["Judge2"]
    scenes = [("", x, z) for x, z in start_scenes]
    for key, *_ in steps:
        judge = key.replace("Map2", "")
        if judge in JUDGE_X:
            open_judges.append(judge)
        else:
            scenes.append((key, ) + LAND_AT[name][key])
        for what, x, z in scenes:
            walk = min(math.hypot(x - JUDGE_X[j], z - COURT_Z) for j in open_judges)
            assert walk <= LONGEST_WALK, "%s: %s at (%s, %s) is %.1f from a judge" % (
                name, what or "a scene", x, z, walk)


# Where each map's lands stand, and its scenes open from the start.
LAND_AT = {"main": {"Land1": (-39, 14), "Land2": (39, -2), "Land3": (39, 22)},
           "second": {"Map2Land1": (-16, -16), "Map2Land2": (-30, 20), "Map2Land3": (30, 25),
                      "Map2Land4": (-28, 38), "Map2Land5": (34, -12)}}
FIRST_MAP_SCENES = [(10, 6), (-10, -6), (-16, 7), (16, -7), (-21, -7), (23, 7),
                    EMERGENCY_SPAWN]
SECOND_MAP_SCENES = [(14, -16), SECOND_EMERGENCY_SPAWN]


def write(scene, file):
    with open(os.path.join(ROOT, "scenes", file), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def write_template(template, file):
    with open(os.path.join(ROOT, "templates", file + ".json"), "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    for key, entry in RESPAWNED.items():
        write_template(group_template(key), entry[1])
    write_template(emergency_template(), "emergency_guys")
    for kind in UPGRADE_SPOTS:
        write_template(upgrade_spot_template(kind), kind + "_spot")
    for key in LANDS:
        write_template(group_template(key, LANDS), LANDS[key][1])
    write(gameplay("Main", emergency=True), "main.json")
    # The A/B variants: a slower walk for the long tutorial, a faster one for rewarded play.
    # The long tutorial also starts gentler: the first lands sit nearer the start and cost less.
    gentle = steps_at([("Judge1", 100, 80), ("Land1", 1000, 650), ("Judge3", 1500, 1200),
                       ("Land2", 2200, 1700), ("Land3", 3200, 2400)])
    write(gameplay("Main A", 1.0, gentle, showcase=1.15), "variant_a.json")
    # Rewarded play offers every area for a video while the officer can't pay for it.
    write(gameplay("Main B", 2.0, QUIET_PROGRESSION, free=True, showcase=1.6),
          "variant_b.json")
    write(second_map(), "second_map.json")
    check_walks("main", FIRST_MAP_SCENES, PROGRESSION)
    check_walks("second", SECOND_MAP_SCENES, SECOND_PROGRESSION)
