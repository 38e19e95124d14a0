#!/usr/bin/env python3
"""Writes the first map's scene files: content/scenes/main.json and its two A/B variants.

The town is laid out here once, so the variants differ from the main scene only in the
component values the A/B samples change. Run it after changing the layout:
    python3 scripts/make_town.py
"""
import json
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
            {"name": "Windows", "position": [0, h * 0.55, d / 2 + 0.02],
             "components": [mesh("Box", [w * 0.7, h * 0.3, 0.04], "Glass", None, False)]},
        ] + list(extra_children),
    }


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


def victim(x, z, yaw=0):
    return {"name": "Victim", "template": "victim", "position": [x, 0, z], "rotation": [0, yaw, 0]}


def crime_scene(name, x, z, props, criminals, victims=()):
    return {"name": name, "position": [x, 0, z],
            "children": props + [criminal(*c) for c in criminals] + [victim(*v) for v in victims]}


def route(number, points):
    return {"name": "Path" + str(number), "tag": "Path" + str(number),
            "children": [{"name": "Waypoint", "position": [p[0], 0, p[1]]} for p in points]}


def innocent(name, x, z, path):
    return {"name": name, "template": "innocent", "position": [x, 0, z],
            "components": [{"type": "Patrol", "pathCode": path}, {"type": "ChainEnemy"}],
            "children": ROPE}


def judges():
    """Three judges before the courthouse, each with its queue holder and five standing places."""
    children = []
    for code, x in ((1, -9), (2, 0), (3, 9)):
        children += [
            {"name": "Judge " + str(code), "template": "judge", "position": [x, 0, 32],
             "rotation": [0, 180, 0],
             "components": [{"type": "LineupCriminals", "judgeCode": code,
                             "policeWanPosition": "PoliceVan/Door"}]},
            {"name": "QueuedCriminals" + str(code)},
            {"name": "Queue " + str(code), "tag": "Queue" + str(code),
             "children": [{"name": "Place", "position": [x + dx, 0, 30.2]} for dx in (-2, -1, 0, 1, 2)]},
        ]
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
            {"name": "Door", "position": [1.8, 0, -1]}]}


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
        building("Jewel Store", -39, 14, 8, 10, 4, "BuildingB", "Jewel"),
        building("Bank", 39, -14, 8, 10, 5, "Sidewalk", "PoliceCap"),
    ]
    for x, z in [(-8, -24), (8, -24), (-24, 8), (24, 8), (-8, 24), (8, 24), (-24, -30), (24, 30)]:
        objs.append(tree(x, z))
    # The four crime scenes of the first map, each a group of its criminals.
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
    objs += [
        crime_scene("Jewel Store Robbery", -31, 14, [jewels], [(0, -1.5, 90), (0.5, 1.5, 90)],
                    [(-2.5, 0, 90)]),
        crime_scene("Street Scene", 10, 6, [], [(0, 0, 180), (2, 0.5, 200)], [(1, -2, 0)]),
        crime_scene("Car Theft", -10, -6, [car], [(2, 0), (-2, 1, 30)], [(3, 3, 220)]),
        crime_scene("Bank Heist", 31, -14, [safe], [(-1.5, -1.5, 270), (-1.5, 1.5, 270), (0, 2.5, 300)],
                    [(1.5, -2.5, 300)]),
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
        {"name": "Bonus Spawn", "position": [30, 0, 30]},
        {"name": "Bonus Criminals", "components": [
            {"type": "BonusCriminalSpawner", "spawnPoint": "Bonus Spawn",
             "bonusCriminal": "bonus_criminal", "hasSpawned": False, "counter": 20}]},
    ]
    return objs


def gameplay(name, extra_speed=None):
    officer = {"name": "Officer", "template": "officer", "position": [0, 1.02, -30],
               "children": [
                   {"template": "handcuff_stack", "components": [
                       {"type": "HandcuffPositionHandler", "addHandcuffKey": "<Keyboard>/h"}]},
                   {"template": "weight", "position": [0, -0.2, -0.3]},
                   {"template": "handcuff_destroyer"},
                   {"name": "Arrow Pivot", "position": [0, 1.6, 0], "children": [
                       {"name": "Arrow", "position": [0, 0, 1.3], "components": [
                           mesh("Cone", [0.5, 0.5, 0.9], "Arrow", None, False),
                           {"type": "Arrow", "judge": "Judges/Judge 2"}]}]}]}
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
        judges(),
        police_van(),
        {"template": "handcuff", "position": [-3, 0.1, -24]},
        {"template": "handcuff", "position": [3, 0.1, -22]},
        {"name": "Money Label", "template": "money_label"},
        {"name": "Balance", "components": [{"type": "MoneyManager", "increaseMoneyInput": "<Keyboard>/m"}]},
        {"name": "Main Camera", "template": "camera_rig",
         "components": [{"type": "CameraFollow", "target": "Officer"}]},
        {"name": "Canvas", "template": "joystick_ui"},
        # The frame-time read-out sits where the balance is; F1's overlay shows frame time here.
        {"name": "FPS", "active": False, "components": [{"type": "FPSDisplayer"}]},
    ]
    return {"name": name, "objects": objs}


def write(scene, file):
    with open(os.path.join(ROOT, "scenes", file), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write(gameplay("Main"), "main.json")
    # The A/B variants: a slower walk for the long tutorial, a faster one for rewarded play.
    write(gameplay("Main A", 1.0), "variant_a.json")
    write(gameplay("Main B", 2.0), "variant_b.json")
