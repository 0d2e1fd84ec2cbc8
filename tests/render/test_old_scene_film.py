"""An old scene of a user's made a film, the whole road with the real
programs: a POV-Ray 1.0 scene with an include file of its own in a library
folder, an image map under a DOS name in other capitals and an IFF picture
(conftest.old_scene) made a template by zelvorink-adapt --template, its
camera alone moved by a description, and rendered by zelvorink-render -L
with POV-Ray. The GIF's frames show the colours of the scene's own files and
a camera that moves; the user's folders keep only what they had and the
film. (The same film through a render farm: test_farm.py.)"""

import re

import pytest

from conftest import OLD_SCENE_COLOURS, User, differing, gif_frames_rgb, near, need, old_scene_film

WIDTH, HEIGHT = 80, 60


@pytest.fixture
def film(user: User):
    """The old scene, its template in work/ and the description work/film.dat."""
    need("povray imagemagick netpbm", "povray", "convert", "ppmtoilbm", "ilbmtoppm", "pnmtopng")
    user.env["POVRAY"] = "povray"
    return user, old_scene_film(user.home)


def test_the_film_of_an_old_scene_with_its_own_files(film):
    user, old = film
    ran = user.run("-L", old.scene.parent, "-L", old.library, "-s", "%dx%d" % (WIDTH, HEIGHT), "-o", "film.gif",
                   "work/film.dat")
    assert ran.status == 0, ran.err
    assert ran.out == "%s\n" % (user.home / "film.gif")
    for line in ("    1 include file of the scenes adapted beside the copies\n",
                 "    1 picture or height field copied\n", "    1 IFF picture made PNG (netpbm)\n"):
        assert line in ran.err
    assert "Parse Error" not in ran.err
    frames = gif_frames_rgb(user.home / "film.gif", WIDTH, HEIGHT)
    assert len(frames) == 3
    for k, frame in enumerate(frames):
        for what, colour in OLD_SCENE_COLOURS.items():
            assert near(frame, colour) >= 4, "frame %d shows no %s colour %s" % (k, what, colour)
    assert differing(frames[0], frames[1]) > 100 and differing(frames[1], frames[2]) > 100, "the camera did not move"
    assert user.leftovers(keep=("old", "lib", "work", "film.gif")) == []
    assert sorted(p.name for p in (user.home / "work").iterdir()) == ["film.dat", "tiles.pov"]


def test_without_the_library_folder_its_files_are_missed(film):
    user, old = film
    ran = user.run("-L", old.scene.parent, "-s", "%dx%d" % (WIDTH, HEIGHT), "-o", "film.gif", "work/film.dat")
    assert ran.status == 72
    # searched: the frames' own (scratch) folder, the description's, the -L folder, POV-Ray's own include folder
    searched = re.escape(", ".join([".", str(user.home / "work"), str(old.scene.parent)])) + ", [^,\n]+"
    assert re.search(
        re.escape("zelvorink-render: zelvorink-adapt failed (status 2):\n"
                  'zelvorink-adapt: ANM0.DAT:4:9: error: the include file "PARTS\\Pillar.INC" is not there; searched: ')
        + searched + re.escape('\ninclude "PARTS\\Pillar.INC"\n        ^~~~~~~~~~~~~~~~~~'
                               '\nzelvorink-adapt: ANM0.DAT:12:36: error: the iff file "STONE.IFF" is not there; '
                               "searched: ") + searched + "\n.*STONE.IFF.*\n *\\^~+"
        + re.escape("\n(4 more like these from the other frames, left out)\n"
                    'zelvorink-render: name the folder that holds such a file with -L DIR ("." is the scratch folder of '
                    "the frame files)\n") + "$", ran.err), ran.err
    assert not (user.home / "film.gif").exists()
    assert user.leftovers(keep=("old", "lib", "work")) == []
