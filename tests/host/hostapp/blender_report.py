# Run inside Blender (blender -b --factory-startup --python-expr ...): imports
# a glTF asset with Blender's own importer and prints, on one line starting
# "KELVANE-BLENDER ", what Blender made of it: the SUN object's world
# rotation and every lamp's world -Z axis at the frames asked for, and each
# lamp's type and energy. sys.argv after "--": <gltf> <fps> <frame,frame,...>
import json
import sys

import bpy
import numpy
from mathutils import Vector

# Debian 12's Blender 3.4 importer still spells numpy's bool as numpy.bool,
# which its numpy 1.24 no longer has; the name is given back for it.
if "bool" not in numpy.__dict__:
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
path, fps, frames = args[0], int(args[1]), [int(f) for f in args[2].split(",")]
# An empty scene: the factory scene's own lamp is not ours.
bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
# The importer puts a key at time t on frame t x the scene's rate.
scene.render.fps = fps
scene.render.fps_base = 1
bpy.ops.import_scene.gltf(filepath=path)
sun = bpy.data.objects["SUN"]
lamps = [o for o in bpy.data.objects if o.type == "LIGHT"]
report = {"version": bpy.app.version_string, "frames": {}, "lamps": {}}
for frame in frames:
    scene.frame_set(frame)
    report["frames"][str(frame)] = {
        "sun": list(sun.matrix_world.to_quaternion()),
        "rays": {o.name: list((o.matrix_world.to_3x3() @ Vector((0, 0, -1))).normalized()) for o in lamps},
    }
for o in lamps:
    report["lamps"][o.name] = {"type": o.data.type, "energy": o.data.energy,
                               "color": list(o.data.color)}
print("KELVANE-BLENDER " + json.dumps(report))
