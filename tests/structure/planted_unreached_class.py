#!/usr/bin/env python3
"""The reach check fails on a planted class that nothing in the game reaches (whatever names it
without making it), on a kept-list line that is stale or has no reason, and passes each way
the game does reach a class."""
import json
import os
import subprocess
import sys
import tempfile

check, = sys.argv[1:]

# A small game: Placed stands in a scene, Made is added by the program, Setting is a field of
# Placed, Component is their base; Later is kept for content that does not use it yet.
REGISTRY = ['class Object - abstract object', 'class Component Object abstract object',
            'class Placed Component creatable object', 'class Made Component creatable object',
            'class Setting - creatable value', 'class Later Component creatable object',
            'holds Placed setting value Setting']
FILES = {
    'game/Placed.h': ('class Placed : public Component {\n  TW_CLASS(Placed, Component)\n'
                      'public:\n  Setting setting;\n};\n'),
    'game/Placed.cpp': 'TW_REGISTER(Placed) { r.field("setting", &Placed::setting); }\n',
    'game/Made.cpp': 'TW_REGISTER(Made) {}\n',
    'game/Setting.cpp': 'TW_REGISTER(Setting) {}\n',
    'game/Later.cpp': 'TW_REGISTER(Later) {}\n',
    'game/Program.cpp': 'void start(GameObject* o) { o->addComponent<Made>(); }\n',
}
SCENE = {'objects': [{'name': 'Root', 'components': [{'type': 'Placed'}], 'children': []}]}
KEPT = 'Later  no content places it yet\n'
PLANTED = 'class Planted Component creatable object'
PLANTED_CPP = 'TW_REGISTER(Planted) {}\n'
UNREACHED = 'Planted (game/Planted.cpp): registered, but no shipped content places it'


def component(**fields):
    return {'objects': [{'name': 'Root', 'components': [{'type': 'Placed'}],
                         'children': [{'name': 'Child', 'components': [fields]}]}]}


# name, registry lines added, files added (or replaced), scene, kept list, expected fault or None
CASES = [
    ('the plain game', [], {}, SCENE, KEPT, None),
    ('a class nothing reaches', [PLANTED], {'game/Planted.cpp': PLANTED_CPP}, SCENE, KEPT, UNREACHED),
    ('a class placed in a scene', [PLANTED], {'game/Planted.cpp': PLANTED_CPP},
     component(type='Planted'), KEPT, None),
    ('a class named by "class" beside its field "type"', [PLANTED], {'game/Planted.cpp': PLANTED_CPP},
     component(**{'class': 'Planted', 'type': 'Made'}), KEPT, None),
    ('a class only named as the "type" field of a component', [PLANTED], {'game/Planted.cpp': PLANTED_CPP},
     component(**{'class': 'Made', 'type': 'Planted'}), KEPT, UNREACHED),
    ('a class made by its "Type" in data', [PLANTED], {'game/Planted.cpp': PLANTED_CPP},
     component(type='Made', price={'Type': 'Planted', 'amount': 3}), KEPT, None),
    ('a class only named by handles, a listener and an override', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP},
     {'objects': [{'name': 'Root', 'components': [{'type': 'Placed', 'target': 'Root:Planted',
                                                  'owner': {'name': 'Root', 'type': 'Planted'},
                                                  'onTap': [{'target': 'Root', 'component': 'Planted'}]}],
                   'children': [{'name': 'Copy', 'template': 'templates/t', 'override': {'Planted': {}}}]}]},
     KEPT, UNREACHED),
    ('a class the program makes', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP, 'game/Program.cpp': FILES['game/Program.cpp'] + 'auto p = new Planted();\n'},
     SCENE, KEPT, None),
    ('a class only a comment or a text makes', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP,
      'game/Program.cpp': FILES['game/Program.cpp'] + '// addComponent<Planted>()\nconst char* s = "new Planted()";\n'},
     SCENE, KEPT, UNREACHED),
    ('a class only tests make', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP, 'tests/game/planted_test.cpp': 'auto* p = o->addComponent<Planted>();\n'},
     SCENE, KEPT, UNREACHED),
    ('a class that only copies itself', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP + 'Planted* Planted::copy() const { return new Planted(*this); }\n'},
     SCENE, KEPT, UNREACHED),
    ('a class made by a reached class', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP,
      'game/Placed.cpp': FILES['game/Placed.cpp'] + 'void Placed::grow() { gameObject()->addComponent<Planted>(); }\n'},
     SCENE, KEPT, None),
    ('a class made only by a kept class', [PLANTED],
     {'game/Planted.cpp': PLANTED_CPP,
      'game/Later.cpp': FILES['game/Later.cpp'] + 'void Later::grow() { gameObject()->addComponent<Planted>(); }\n'},
     SCENE, KEPT, UNREACHED),
    ('a class a reached class holds by value', [PLANTED, 'holds Placed inner value Planted'],
     {'game/Planted.cpp': PLANTED_CPP}, SCENE, KEPT, None),
    ('a class a reached class only has a handle to', [PLANTED, 'holds Placed target reference Planted'],
     {'game/Planted.cpp': PLANTED_CPP}, SCENE, KEPT, UNREACHED),
    ('a value class in a plain member of a reached class', ['class Planted - creatable value'],
     {'game/Planted.cpp': PLANTED_CPP,
      'game/Placed.h': FILES['game/Placed.h'].replace('};', '  std::vector<Planted> plain;\n};')},
     SCENE, KEPT, None),
    ('a base of a reached class', ['class Planted Component abstract object', 'class Leaf Planted creatable object'],
     {'game/Planted.cpp': PLANTED_CPP, 'game/Leaf.cpp': 'TW_REGISTER(Leaf) {}\n'},
     component(type='Leaf'), KEPT, None),
    ('a kept class that is reached', [], {}, SCENE, KEPT + 'Placed  waits for the rewards\n',
     'unreached-classes.txt:2: Placed is reached (placed in game/content/scenes/main.json): take the line out'),
    ('a kept class that is gone', [], {}, SCENE, KEPT + 'Gone  waits for the services\n',
     'unreached-classes.txt:2: Gone is no registered class'),
    ('a kept line without a reason', [], {}, SCENE, 'Later\n', 'unreached-classes.txt:1: Later has no reason'),
    ('a class kept twice', [], {}, SCENE, KEPT + KEPT, 'unreached-classes.txt:2: Later is listed twice'),
]


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), 'w') as f:
        f.write(text)


faults = []
for name, registry, files, scene, kept, expected in CASES:
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**FILES, **files}.items():
            write(root, path, text)
        write(root, 'game/content/scenes/main.json', json.dumps(scene))
        write(root, 'tests/structure/unreached-classes.txt', kept)
        lines = '\n'.join(REGISTRY + registry)
        program = os.path.join(root, 'registry')
        write(root, 'registry', f'#!{sys.executable}\nprint({lines!r})\n')
        os.chmod(program, 0o755)
        run = subprocess.run([sys.executable, check, '--root', root, '--registry', program, 'game'],
                             capture_output=True, text=True)
        if expected is None and run.returncode != 0:
            faults.append(f'{name}: refused:\n{run.stdout}{run.stderr}')
        elif expected is not None and run.returncode == 0:
            faults.append(f'{name}: passed')
        elif expected is not None and expected not in run.stdout:
            faults.append(f'{name}: the report does not say "{expected}":\n{run.stdout}{run.stderr}')

for fault in faults:
    print(fault)
print(f'{len(CASES) - len(faults)} passed, {len(faults)} failed')
sys.exit(1 if faults else 0)
