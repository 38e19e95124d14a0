#!/usr/bin/env python3
"""Writes the first map's scene files: content/scenes/main.json and its two A/B variants.

The town is laid out here once, so the variants differ from the main scene only in the
component values the A/B samples change. Run it after changing the layout:
    python3 scripts/make_town.py
"""
import json
import math
import os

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
        ] + windows(w, d, h) + rooftop(name, w, d, h, roof) + list(extra_children),
    }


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
    kind = sum(map(ord, name)) % 3
    top = h + 0.35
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


def spot(name, x, z, key, cost, area, hides, hides2=None, free=False):
    """A hold-to-buy spot: the pad hides itself once bought, and shows its area."""
    trigger = {"type": "UpgradeTrigger", "purchasableID": key, "cost": cost,
               "activeObject": area, "deactiveObject": hides}
    if hides2:
        trigger["deactiveObject2"] = hides2
    children = [{"template": "spot_price", "components": [{"type": "Text", "text": str(cost)}]}]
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


def upgrade_spot_template(kind):
    """The template of one kind of upgrade spot, written next to the area spot's."""
    with open(os.path.join(ROOT, "templates", "area_spot.json")) as f:
        template = json.load(f)
    component, word, colour = UPGRADE_SPOTS[kind]
    root = template["objects"][0]
    for c in root["components"]:
        if c["type"] == "UpgradeTrigger":
            c["type"] = component
    root["children"].append({
        "name": "Word", "position": [0, 0.09, -0.95], "rotation": [90, 0, 0],
        "scale": [0.01, 0.01, 0.01],
        "components": [
            {"type": "Canvas", "renderMode": "worldSpace"},
            {"type": "RectTransform", "sizeDelta": [300, 80]},
            {"type": "Text", "text": word, "fontSize": 62, "alignment": "middleCenter",
             "color": colour}]})
    return template


def upgrade_spot(kind, name, x, z, cost, **fields):
    """An upgrade spot of a kind at (x, z) selling at cost; fields set its component."""
    component = dict({"type": UPGRADE_SPOTS[kind][0], "cost": cost}, **fields)
    return {"name": name, "template": kind + "_spot", "position": [x, 0, z],
            "components": [component],
            "children": [{"template": "spot_price", "components": [{"type": "Text", "text": str(cost)}]}]}


def speed_spot(x, z, cost=150, name="Speed Spot"):
    return upgrade_spot("speed", name, x, z, cost)


def handcuff_spot(x, z, cost=60, name="Handcuff Spot"):
    return upgrade_spot("handcuff", name, x, z, cost)


def hire_spot(x, z, cost=300, path="Upgrades/", hireling="Hireling", name="Hire Spot"):
    """The hire spot; path is where it lies in the scene, so the pad can hide itself."""
    return upgrade_spot("hire", name, x, z, cost, hireling=hireling,
                        deactiveObjectAfterPurchase=path + name)


# The shop's rows: label, store key, price.
SHOP_ROWS = [("Officer speed", "Speed", 200), ("Income", "Income", 250), ("Hireling", "Hireling", 400)]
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
    for r, (text, _, price) in enumerate(SHOP_ROWS):
        row = panel + "/Row %d" % r
        pips = []
        for i in range(SHOP_PIPS):
            pips.append(ui("Pip %d" % i, [0, 0.5], [20 + 36 * i, -22], [28, 28],
                           [{"type": "Image", "sprite": "circle", "color": [0.8, 0.8, 0.84, 1],
                             "raycastTarget": False}],
                           [ui("Lit", [0.5, 0.5], [0, 0], [28, 28],
                               [{"type": "Image", "sprite": "circle", "color": "#4CD964",
                                 "raycastTarget": False}], active=False)]))
        dots.append([row + "/Pip %d/Lit" % i for i in range(SHOP_PIPS)])
        buy = ui("Buy", [1, 0.5], [-90, 0], [150, 74],
                 [{"type": "Image", "sprite": "rounded", "color": "#4CD964"},
                  {"type": "Button", "onClick": [{"target": panel, "component": "ShopButtonsHandler",
                                                  "method": methods[r]}]}],
                 [ui("Price", [0.5, 0.5], [0, 0], [150, 74], [label(str(price), 36, "#FFFFFF")])])
        rows.append(ui("Row %d" % r, [0.5, 0.5], [0, 120 - 125 * r], [440, 110],
                       [{"type": "Image", "sprite": "rounded", "color": [0.94, 0.95, 0.97, 1],
                         "raycastTarget": False}],
                       [ui("Name", [0, 0.5], [20, 22], [260, 40], [label(text, 30, "#2B2B33", "middleLeft")],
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


def group_template(key):
    _, file, _, _, tag, criminals, victims = RESPAWNED[key]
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
# Where the group appears: about 15 units' walk from the call spot, so a clear fits in 30 s.
EMERGENCY_SPOT = (30, -30)
EMERGENCY_SPAWN = (17, -25)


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


def emergency_call():
    """The call spot at the event zone, its countdown under the balance, the group's spawn point
    and the victims' celebration."""
    x, z = EMERGENCY_SPOT
    sx, sz = EMERGENCY_SPAWN
    screen = {"name": "Emergency Countdown", "layer": "UI", "components": [
        {"type": "Canvas", "sortingOrder": 5, "scaleWithScreenSize": True,
         "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Countdown", "layer": "UI", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
             "anchoredPosition": [0, -104], "sizeDelta": [220, 48], "pivot": [0.5, 0.5]},
            {"type": "Text", "text": "", "fontSize": 40, "alignment": "middleCenter",
             "color": "#FF3B30"}]}]}
    spot = {"name": "Call Spot", "template": "call_spot", "position": [x, 0, z], "components": [
        {"type": "EmergencyCallTrigger", "emergencyCriminals": "emergency_guys",
         "emergencyCriminalsSpawnPoint": "Emergency Spawn Point",
         "counterTextMesh": ["Call Spot/Countdown", "Emergency Countdown/Countdown"]}]}
    return [spot, screen, {"name": "Emergency Spawn Point", "position": [sx, 0, sz]},
            confetti(EMERGENCY_TAG, sx, sz)]


def respawner(key, path, x, z):
    """A crime scene that refills: its spawn point, its respawner and its celebration, under
    path (a land's respawner sits in the land, absent until it is bought)."""
    rtype, file, point_field, template_field, tag, _, victims = RESPAWNED[key]
    name = file.replace("_", " ").title()
    point = {"name": name + " Spawn Point", "position": [x, 0, z]}
    spawner = {"name": name + " Respawner", "components": [
        {"type": "Spawner", "respawnerType": rtype, "respawnKey": "<Keyboard>/t",
         template_field: file, point_field: path + point["name"]}]}
    return [point, spawner] + ([confetti(tag, x, z)] if victims else [])


def route(number, points):
    return {"name": "Path" + str(number), "tag": "Path" + str(number),
            "children": [{"name": "Waypoint", "position": [p[0], 0, p[1]]} for p in points]}


def innocent(name, x, z, path):
    return {"name": name, "template": "innocent", "position": [x, 0, z],
            "components": [{"type": "Patrol", "pathCode": path}, {"type": "ChainEnemy"}],
            "children": ROPE}


def judges():
    """Three judges before the courthouse, each with its queue holder and five standing places.
    Judge 2 is open from the start; judges 1 and 3 stand in areas bought at their spots."""
    children = []
    for code, x in ((1, -9), (2, 0), (3, 9)):
        judge = [
            {"name": "Judge " + str(code), "template": "judge", "position": [x, 0, 32],
             "rotation": [0, 180, 0],
             "components": [{"type": "LineupCriminals", "judgeCode": code,
                             "policeWanPosition": "PoliceVan/Door"}]},
            {"name": "QueuedCriminals" + str(code)},
            {"name": "Queue " + str(code), "tag": "Queue" + str(code),
             "children": [{"name": "Place", "position": [x + dx, 0, 30.2]} for dx in (-2, -1, 0, 1, 2)]},
        ]
        if code == 2:
            children += judge
        else:
            children.append({"name": "Judge" + str(code) + " Area", "active": False, "children": judge})
    return {"name": "Judges", "children": children}


def police_van():
    return {"name": "PoliceVan", "position": [-21, 0, 32], "rotation": [0, 90, 0], "components": [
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


def decor():
    """Looks only, nothing to walk into: dashes down the middle of the roads, street lamps,
    benches and hydrants on the verges, cars parked at the kerb."""
    dashes = []
    for name, x, z, length, along_x in (("Main", 0, 0, 2 * HALF - 4, False), ("Cross", 0, 0, 2 * HALF - 4, True),
                                        ("North", 0, 30, 2 * HALF - 12, True), ("South", 0, -30, 2 * HALF - 12, True),
                                        ("West", -30, 0, 66, False), ("East", 30, 0, 66, False)):
        steps = int(length // 4)
        for i in range(steps):
            t = (i + 0.5) * 4 - length / 2
            px, pz = (x + t, z) if along_x else (x, z + t)
            # Clear of the crossings.
            cross = abs(pz if along_x else px)
            if any(abs((px if along_x else pz) - c) < 5 for c in (-30, 0, 30)) and cross < 36:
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

    props = [lamp(x, z) for x, z in ((-5, -20), (5, -8), (-5, 8), (5, 20), (-20, -5), (20, 5),
                                     (-20, 34), (20, -34))]
    props += [bench(-5.2, -12, 90), bench(5.2, 12, 270), bench(-12, 34.2, 180)]
    props += [hydrant(5, -21), hydrant(-5, 21), hydrant(21, -5)]
    props += [parked_car(12, -34.6, 90, "Car"), parked_car(-34.6, -24, 0, "BuildingB")]
    return {"name": "Decor", "children": dashes + props}


def town():
    objs = [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [2 * HALF, 1, 2 * HALF]},
            mesh("Box", [2 * HALF, 1, 2 * HALF], "Grass", None, False)]},
        {"name": "Walkable", "components": [{"type": "NavSurface", "size": [2 * HALF - 2, 2 * HALF - 2]}]},
        # Roads: a cross and a ring.
        road("Main Street", 0, 0, 8, 2 * HALF - 4),
        road("Cross Street", 0, 0, 2 * HALF - 4, 8),
        road("North Road", 0, 30, 2 * HALF - 12, 6),
        road("South Road", 0, -30, 2 * HALF - 12, 6),
        road("West Road", -30, 0, 6, 66),
        road("East Road", 30, 0, 6, 66),
        # The police station, where the officer starts.
        building("Police Station", -17, -37, 12, 8, 5, "PoliceVan", "PoliceCap"),
        # The courthouse behind the judges.
        building("Courthouse", 0, 39, 24, 8, 6, "Sidewalk", "Roof"),
        # Blocks between the roads.
        building("Shop Row", -16, 16, 10, 8, 4, "BuildingA"),
        building("Flats", 16, 16, 10, 8, 7, "BuildingB"),
        building("Offices", -16, -16, 10, 8, 6, "BuildingC"),
        building("Cafe", 16, -16, 10, 8, 3.5, "BuildingA", "Wood"),
    ]
    for x, z in [(-8, -24), (8, -24), (-24, 8), (24, 8), (-8, 24), (8, 24), (-24, -30), (24, 30)]:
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
    def prop(name, size, material, at=(0, 0)):
        return {"name": name, "position": [at[0], 0, at[1]], "components": [
            {"type": "BoxCollider", "size": size, "center": [0, size[1] / 2, 0]},
            {"type": "NavObstacle", "size": size, "center": [0, size[1] / 2, 0]},
            mesh("Box", size, material, [0, size[1] / 2, 0])]}

    # The crime scenes open from the start. Without respawning they are what the officer earns
    # the first four areas with (about 75 coins a criminal), so they hold 15 criminals; the
    # lands hold the others.
    objs += [
        {"name": "Street Scene", "children": respawner("street1", "Street Scene/", 10, 6)},
        {"name": "Car Theft", "children": respawner("car", "Car Theft/", -10, -6) +
         props_at([car], -10, -6)},
        # Room between the persons and the props, so the officer can reach each one.
        *crime_scene("Park Mugging", -16, 7, [prop("Bench", [2.4, 0.6, 0.7], "Wood", (0, 1.5))],
                    [(-2, -1, 0), (2, -1, 0), (0, -2.5, 0)], [(0, 0.5, 180)]),
        *crime_scene("Market Pickpockets", 16, -7, [prop("Stall", [3, 1.2, 1.2], "BuildingA")],
                    [(-2, 1.8, 180), (2, 1.8, 180)], [(3.5, -0.5, 270)]),
        *crime_scene("Alley Deal", -39, -12, [prop("Bins", [1.2, 1.2, 3], "Barrier", (-4, 0))],
                    [(0, -2, 90), (0.5, 2, 90), (2.5, 0, 270)], [(-1.5, 3.5, 90)]),
        *crime_scene("Night Club Fight", 39, 4, [prop("Door", [0.6, 2.4, 3], "BuildingB", (3.5, 0))],
                    [(-2, -2, 90), (-2, 2, 90), (1, 0, 270)], [(0, -4, 0)]),
    ]
    # Each land is a walk-in building with its crime scene inside, absent until bought; a fence
    # stands on its lot meanwhile.
    lands = [
        ("Land1", -39, 14, hall("Jewel Store", -39, 14, 8, 10, 4, "BuildingB", "Jewel", door_side=1,
                                contents=[jewels]),
         respawner("jewel", "Lands/Land1/", -39, 14)),
        ("Land2", 39, -14, hall("Bank", 39, -14, 8, 10, 5, "Sidewalk", "PoliceCap", contents=[safe]),
         respawner("bank", "Lands/Land2/", 39, -14)),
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
    # The event zone at the south-east corner, where emergency calls come in: the camera zooms
    # in while the officer stands near it.
    objs += [
        {"name": "Event Zone", "layer": "EventZone", "position": [30, 0, -30], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 4], "center": [0, 1, 0]},
            mesh("Plane", [4, 0, 4], "Zone", [0, 0.03, 0], False)]},
        {"name": "Event Zoom", "components": [
            {"type": "EventZoomHandler", "layermask": ["EventZone"]}]},
    ]
    objs += [
        route(1, [(-24, -24), (-24, 24), (-6, 24), (-6, -24)]),
        route(2, [(24, -24), (6, -24), (6, 24), (24, 24)]),
        innocent("Innocent", -24, -20, 1),
        innocent("Innocent", -6, 20, 1),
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


# The map's progression, in the order the balance reveals it: store key, spot position, price,
# and the area the spot shows. Each threshold is the price, so a spot appears when affordable.
# The prices add up to what the crime scenes open before the last land pay, with a margin.
PROGRESSION = [
    ("Land1", -30, 10, 120, "Lands/Land1", "Fences/Land1 Fence"),
    ("Judge1", -14, 24, 220, "Judges/Judge1 Area", None),
    ("Land2", 30, -10, 320, "Lands/Land2", "Fences/Land2 Fence"),
    ("Judge3", 14, 24, 400, "Judges/Judge3 Area", None),
    ("Land3", 30, 18, 460, "Lands/Land3", "Fences/Land3 Fence"),
]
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


# The follow view: behind and above the officer, tilted down, and its zoomed-in form.
CAMERA_OFFSET = yawed((0, 15, -11.5))
CAMERA_ANGLES = [52, CAMERA_YAW, 0]
CAMERA_ZOOMED_OFFSET = yawed((0, 6, -6))
CAMERA_ZOOMED_ANGLES = [40, CAMERA_YAW, 0]

# The camera over a spot during its flight: above and behind it, at the follow view's tilt.
SHOWCASE_OFFSET = yawed((0, 14, -11))


def progression(steps, free):
    spots, points = [], []
    for key, x, z, cost, area, barrier in steps:
        spots.append(spot(key + " Spot", x, z, key, cost, area, "Spots/" + key + " Spot", barrier, free))
        points.append({"name": key, "position": [x + SHOWCASE_OFFSET[0], SHOWCASE_OFFSET[1],
                                                 z + SHOWCASE_OFFSET[2]]})
    manager = {"type": "ZoomManager", "timers": [1.2, 1.5, 1.2],
               "requiredMoneyAmounts": [cost for _, _, _, cost, _, _ in steps],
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


def upgrades():
    """Near the start: the speed and handcuff spots, the hire spot by the station where the
    hireling waits, and the shop."""
    return [{"name": "Upgrades", "children": [
        speed_spot(6, -16), handcuff_spot(-6, -16), hire_spot(-6, -35), shop_zone(6, -35)]},
        shop_panel()]


def gameplay(name, extra_speed=None, steps=PROGRESSION, free=False, showcase=(0, 24, -18.5),
             emergency=False):
    officer = {"name": "Officer", "template": "officer", "position": list(OFFICER_START),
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
    ] + town() + [
        officer,
        {"name": "Criminals", "tag": "Criminals"},
        {"name": "Criminals (Hireling)", "tag": "Criminals (Hireling)"},
        # The second officer waits by the station until he is hired.
        {"name": "Hireling", "template": "hireling", "active": False, "position": [-8, 0, -31]},
        judges(),
        police_van(),
        {"template": "handcuff", "position": [-3, 0.1, -24]},
        {"template": "handcuff", "position": [3, 0.1, -22]},
        {"name": "Money Label", "template": "money_label"},
        {"name": "Balance", "components": [{"type": "MoneyManager", "increaseMoneyInput": "<Keyboard>/m"}]},
        # The rig starts where the follow would put it, so the first frame shows the officer.
        {"name": "Main Camera", "template": "camera_rig",
         "position": [OFFICER_START[i] + CAMERA_OFFSET[i] for i in range(3)],
         "rotation": CAMERA_ANGLES,
         "components": [{"type": "CameraFollow", "target": "Officer", "offset": CAMERA_OFFSET,
                         "defaultEulerAngles": CAMERA_ANGLES,
                         "zoomedEulerAngles": CAMERA_ZOOMED_ANGLES,
                         "zoomedPosOffset": CAMERA_ZOOMED_OFFSET,
                         "zoomOffsetForABTest": yawed(showcase)}]},
        {"name": "Canvas", "template": "joystick_ui"},
        # The frame-time read-out sits where the balance is; F1's overlay shows frame time here.
        {"name": "FPS", "active": False, "components": [{"type": "FPSDisplayer"}]},
    ] + progression(steps, free) + upgrades() + (emergency_call() if emergency else [])
    return {"name": name, "objects": objs}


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
    write(gameplay("Main", emergency=True), "main.json")
    # The A/B variants: a slower walk for the long tutorial, a faster one for rewarded play.
    # The long tutorial also starts gentler: the first lands sit nearer the start and cost less.
    gentle = [("Land1", -27, -20, 100, "Lands/Land1", "Fences/Land1 Fence"),
              ("Judge1", -14, 24, 200, "Judges/Judge1 Area", None),
              ("Land2", 27, -20, 300, "Lands/Land2", "Fences/Land2 Fence"),
              ("Judge3", 14, 24, 360, "Judges/Judge3 Area", None),
              ("Land3", 30, 18, 420, "Lands/Land3", "Fences/Land3 Fence")]
    write(gameplay("Main A", 1.0, gentle, showcase=(0, 20, -15.5)), "variant_a.json")
    # Rewarded play offers every area for a video while the officer can't pay for it.
    write(gameplay("Main B", 2.0, free=True, showcase=(0, 28, -21.5)), "variant_b.json")
