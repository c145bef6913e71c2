import sys

def fannkuch(n):
    perm1 = list(range(n))
    count = [0] * n
    max_flips, checksum, sign, r = 0, 0, 1, n
    while True:
        while r != 1:
            count[r - 1] = r
            r -= 1
        perm = perm1[:]
        flips = 0
        k = perm[0]
        while k != 0:
            i, j = 0, k
            while i < j:
                perm[i], perm[j] = perm[j], perm[i]
                i += 1
                j -= 1
            flips += 1
            k = perm[0]
        if flips > max_flips:
            max_flips = flips
        checksum += sign * flips
        sign = -sign

        # The next permutation.
        while True:
            if r == n:
                return "%d %d" % (checksum, max_flips)
            first = perm1[0]
            for i in range(r):
                perm1[i] = perm1[i + 1]
            perm1[r] = first
            count[r] -= 1
            if count[r] > 0:
                break
            r += 1

size = int(sys.argv[1]) if len(sys.argv) > 1 else 9
print("bench-start", flush=True)
bench_result = fannkuch(size)
print("bench-end", flush=True)
print(bench_result)
