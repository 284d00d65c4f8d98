# SPDX-License-Identifier: MIT
# Writes the hand-made seeds of fuzz_find and fuzz_incremental into their corpora:
#   python3 fuzz/make-seeds.py fuzz/corpus/find fuzz/corpus/incremental
# The alphabet must follow fuzzText (fuzzcommon.h, Alphabet::Wide).
import os, sys
basic = ['a','b','A','B','_','-',' ','\n','1','0','\u00e9','\u0436','\u0663','(',')','*','\\','^','$','.','?','+','[',']','|','{','}','<','\ud83d','\ude00','\u00df','\u0130','=','!','x']
wide = ['\r','\u2028','\u2029','\u0301','\u00b2']
alpha = basic + wide
SMILEY = 'S'; BOLDA = 'M'; LONEHIGH = 'H'
def chars(s):
    out = []
    for ch in s:
        if ch == SMILEY: out.append(0xff)
        elif ch == BOLDA: out.append(0xfe)
        elif ch == LONEHIGH: out.append(28)
        else: out.append(alpha.index(ch))
    return out
def text(s, maxlen):
    c = chars(s)
    assert len(c) <= maxlen
    return [len(c)] + c  # len(c) % (maxlen+1) == len(c)
def find_seed(options, start, pattern, txt):
    seq = [(options >> 8) & 0xff, options & 0xff, start + 3] + text(pattern, 10) + text(txt, 160)
    return bytes(reversed(seq))
W, C, B, R = 1, 8, 0x10, 0x20
seeds = {
  'alternation-whole-words': (R | W, -1, 'a|b', 'aa b ab ba'),
  'pair-then-step': (R, -1, SMILEY, SMILEY + ' a ' + SMILEY),
  'pair-then-step-backward': (R | B, -1, SMILEY, SMILEY + ' a ' + SMILEY),
  'lone-surrogate': (R, -1, 'a', 'a' + LONEHIGH + ' a'),
  'lone-surrogate-backward': (R | B, -1, 'a', 'a' + LONEHIGH + ' a'),
  'letter-outside-bmp': (W, -1, 'x', 'x' + BOLDA + ' x ' + BOLDA + 'x'),
  'letter-outside-bmp-regexp': (R | W, -1, 'x', 'x' + BOLDA + ' x ' + BOLDA + 'x'),
  'combining-mark': (W, -1, 'a', 'a\u0301 a \u0301a'),
  'combining-mark-regexp': (R | W, -1, 'a', 'a\u0301 a \u0301a'),
  'line-ends-dollar': (R, -1, 'b$', 'ab\r\nab\rab\u2028ab\u2029ab'),
  'line-ends-caret': (R | B, -1, '^a', 'ab\r\nab\rab\u2028ab\u2029ab'),
  'runaway': (R, -1, '(a+)+$', ('a' * 23 + 'b\n') * 6 + 'aaa'),
}
out = sys.argv[1]
for name, args in seeds.items():
    with open(os.path.join(out, 'seed-' + name), 'wb') as f:
        f.write(find_seed(*args))
print(len(seeds))

def session_seed(options, txt, ops):
    seq = [options] + text(txt, 40)
    for op in ops:
        if op == 'erase': seq.append(2)
        elif op == 'next': seq.append(3)
        else: seq += [0, 1] + chars(op)
    return bytes(reversed(seq))
sessions = {
  'typing-plain': (0, 'ab aab abb ab', ['a', 'b', 'b', 'erase', 'next', 'erase', 'erase', 'a', 'x', 'x', 'erase', 'erase']),
  'typing-pair-regexp': (R, 'a ' + SMILEY + 'b ' + SMILEY + 'a', [SMILEY, 'a', 'erase', 'next', 'erase', SMILEY, 'b']),
  'typing-pair-regexp-backward': (R | B, 'a ' + SMILEY + 'b ' + SMILEY + 'a', [SMILEY, 'b', 'erase', 'next', 'erase', SMILEY, 'a']),
  'typing-whole-words': (W, ' ab a ab' + BOLDA + ' ab', ['a', 'b', 'next', 'next', 'erase', 'erase', 'a', 'b']),
  'typing-line-end': (R, 'ab\r\nab\u2028a', ['a', 'b', '$', 'next', 'erase', 'erase']),
}
out2 = sys.argv[2]
for name, args in sessions.items():
    with open(os.path.join(out2, 'seed-' + name), 'wb') as f:
        f.write(session_seed(*args))
print(len(sessions))
