#!/usr/bin/python3
# Makes numpy_cases.txt, the reference values the math tests compare against:
#   /usr/bin/python3 tests/math/data/make_numpy_cases.py > tests/math/data/numpy_cases.txt
# Each line: a kind, its inputs, '|', the expected outputs. Inputs are float32 values written
# exactly; expected values are computed in float64 by numpy, independently of the engine's
# formulas (rotations from Rodrigues' formula, boxes from their eight corners, roots from
# numpy.roots).
import numpy as np

rng = np.random.default_rng(20261214)
f32 = lambda a: np.asarray(a, dtype=np.float32).astype(np.float64)
fmt = lambda a: " ".join(repr(float(v)) for v in np.ravel(a))


def emit(kind, inputs, outputs):
    print(f"{kind} {fmt(inputs)} | {fmt(outputs)}")


def rodrigues(axis, angle):
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def rand_axis():
    v = rng.normal(size=3)
    return v / np.linalg.norm(v)


def transform(r3, t):
    m = np.eye(4)
    m[:3, :3] = r3
    m[:3, 3] = t
    return m


# The engine's rotation matrices turn points the other way round from Rodrigues' formula:
# its axis-angle matrix is the transpose.
def engine_rotation(axis, angle):
    return rodrigues(axis, angle).T


def rx(a): return np.array([[1, 0, 0], [0, np.cos(a), -np.sin(a)], [0, np.sin(a), np.cos(a)]])
def ry(a): return np.array([[np.cos(a), 0, np.sin(a)], [0, 1, 0], [-np.sin(a), 0, np.cos(a)]])
def rz(a): return np.array([[np.cos(a), -np.sin(a), 0], [np.sin(a), np.cos(a), 0], [0, 0, 1]])


# Euler angles: rotate about y, then x, then z, written as the transpose.
def engine_euler(e):
    return (rz(e[2]) @ rx(e[0]) @ ry(e[1])).T


for _ in range(60):
    a = f32(rng.uniform(-3, 3, (4, 4)))
    b = f32(rng.uniform(-3, 3, (4, 4)))
    emit("mul", np.concatenate([a.ravel(), b.ravel()]), a @ b)

for _ in range(40):
    r3 = engine_rotation(rand_axis(), rng.uniform(-np.pi, np.pi)) * rng.uniform(0.5, 2.0, 3)
    m = f32(transform(r3, rng.uniform(-10, 10, 3)))
    emit("inverse", m, np.linalg.inv(m))

for _ in range(40):
    m = f32(transform(engine_rotation(rand_axis(), rng.uniform(-np.pi, np.pi)), rng.uniform(-10, 10, 3)))
    emit("affine", m, np.linalg.inv(m))

for _ in range(40):
    axis = f32(rand_axis())
    angle = f32(rng.uniform(-np.pi, np.pi))
    emit("angaxis", np.concatenate([axis, [angle]]), transform(engine_rotation(axis, angle), [0, 0, 0]))

for _ in range(40):
    e = f32(rng.uniform(-np.pi, np.pi, 3))
    p = f32(rng.uniform(-10, 10, 3))
    emit("euler", np.concatenate([e, p]), transform(engine_euler(e), p))

# The quaternion made from Euler angles negates the half angles: its matrix is the inverse
# (the transpose) of the Euler matrix.
for _ in range(20):
    e = f32(rng.uniform(-np.pi, np.pi, 3))
    emit("qeuler", e, transform(engine_euler(e).T, [0, 0, 0]))

for _ in range(30):
    m = f32(transform(engine_rotation(rand_axis(), rng.uniform(-np.pi, np.pi)) * rng.uniform(0.5, 2, 3),
                      rng.uniform(-10, 10, 3)))
    lo = f32(rng.uniform(-5, 0, 3))
    hi = f32(lo + rng.uniform(0.1, 5, 3))
    corners = np.array([[x, y, z, 1] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
    out = (m @ corners.T).T[:, :3]
    emit("box", np.concatenate([m.ravel(), lo, hi]), np.concatenate([out.min(axis=0), out.max(axis=0)]))

for _ in range(30):
    m = f32(transform(engine_rotation(rand_axis(), rng.uniform(-np.pi, np.pi)), rng.uniform(-10, 10, 3)))
    s = f32(rng.uniform(0.5, 2, 3))
    n = f32(rand_axis())
    d = f32(rng.uniform(-5, 5))
    a = m[:3, :3] @ np.diag(s)
    q = -d * n
    p = a @ q + m[:3, 3]
    nn = np.linalg.inv(a).T @ n
    nn /= np.linalg.norm(nn)
    emit("plane", np.concatenate([m.ravel(), s, n, [d]]), np.concatenate([nn, [-(p @ nn)]]))


def real_roots(coeffs):
    r = np.roots(coeffs)
    return np.sort(r[np.abs(r.imag) < 1e-9].real)


def separated(roots, gap=0.4):
    roots = np.sort(roots)
    return len(roots) < 2 or np.min(np.diff(roots)) > gap


def distinct_roots(n):
    while True:
        r = rng.uniform(-5, 5, n)
        if separated(r):
            return r


for kind, degree in (("quadratic", 2), ("cubic", 3), ("quartic", 4)):
    for i in range(40):
        lead = rng.choice([-1, 1]) * rng.uniform(0.5, 3)
        if i % 4 == 3 and degree >= 2:
            # A pair of complex roots in place of two real ones.
            pair = np.poly1d([1, -2 * rng.uniform(-3, 3), rng.uniform(0.5, 3) ** 2 + 1])
            rest = np.poly(distinct_roots(degree - 2)) if degree > 2 else np.array([1.0])
            coeffs = lead * np.polymul(pair.coeffs, rest)
        else:
            coeffs = lead * np.poly(distinct_roots(degree))
        coeffs = f32(coeffs)
        roots = real_roots(coeffs)
        if not separated(roots, 0.2):
            continue
        emit(kind, coeffs, np.concatenate([[len(roots)], roots]))
