#!/bin/sh
# Makes the seeds of the scene and scene-object fuzz targets: a version-2 scene file from
# the independent writer in tests/K2D/scene_files.py, a small scene and a copy file saved
# by the engine.   fuzz/corpus/make_scene_seeds.sh build/debug-asan/orvane
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -c "import sys; sys.path.insert(0, '$root/tests/K2D'); import scene_files; \
open('$work/old.scene', 'wb').write(scene_files.build_version2_file())"
cat > "$work/seeds.cs" <<'CS'
new k2dSceneGraph(Scene);
new k2dSceneObject(A) { scenegraph = Scene; Position = "1 2"; Size = "3 4"; Layer = 3; };
new k2dSceneObject(B) { scenegraph = Scene; Position = "5 2"; };
A.setCollisionPolyCustom("0 -1 1 1 -1 1");
A.setWorldLimit(BOUNCE, "-50 -50 50 50");
B.mount(A, "0.5 0", 2, true);
B.setBlendColor("1 0.5 0.25 0.75");
Scene.saveScene("small.scene");
B.saveCopy("seeds/mounted.copy");
A.saveCopy("seeds/plain.copy");
quit();
CS
(cd "$work" && env -u DISPLAY HOME="$work" "$exe" seeds.cs > /dev/null)
cp "$work/old.scene" "$work/small.scene" "$root/fuzz/corpus/scene/"
cp "$work/seeds/mounted.copy" "$work/seeds/plain.copy" "$root/fuzz/corpus/sceneobject/"
