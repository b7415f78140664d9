#!/usr/bin/env python3
# Runs the recorded BASIC cases (tests/data/basic/cases) on the next BASIC's development
# image: types each case headless, compares the 512 screen bytes except the cursor's cell.
# Usage: scripts/basic-next-cases.py [CASE...]   (after `make build`; BUILD=dir to change)
import sys, subprocess, os, glob
root=os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build=os.environ.get('BUILD', os.path.join(root,'build'))
CASES=os.path.join(root,'tests/data/basic/cases')
rom=os.environ.get('ROM', os.path.join(build,'quillon/data/basic_next.bin'))
quillon=os.path.join(build,'quillon/quillon')
names=sys.argv[1:] or sorted(os.path.basename(p)[:-4] for p in glob.glob(CASES+'/*.bas'))
def text(b):
    out=[]
    for r in range(16):
        row=''
        for c in b[r*32:r*32+32]:
            if c>=0x80: row+='#'
            elif c>=0x40: ch=c & 0x3F; row+= chr(ch+0x40) if ch<0x20 else chr(ch)
            else: ch=c&0x3F; row+=(chr(ch+0x40) if ch<0x20 else chr(ch)).lower()
        out.append(row)
    return out
passed=0
for n in names:
    lines=open(f'{CASES}/{n}.bas').read().splitlines()
    typed='\\n'.join(l.replace('"','"') for l in lines)+'\\n'
    ram=os.path.join(build,f'basic_next_{n}.ram')
    if os.path.exists(ram): os.remove(ram)
    subprocess.run(['timeout','120',quillon,'--headless','--rom',rom,'--fast','--type',typed,'--seconds',os.environ.get('SECS','60'),'--save-ram',ram],capture_output=True)
    want=open(f'{CASES}/{n}.screen','rb').read()
    try: got=open(ram,'rb').read()
    except: print('NORAM',n); continue
    cur=(got[0x4280]<<8|got[0x4281])-0x4000
    scr=bytearray(got[0x4000:0x4200])
    ok=all(scr[i]==want[i] for i in range(512) if i!=cur)
    passed+=ok
    print(('PASS ' if ok else 'FAIL ')+n)
    if not ok and len(names)<=3:
        for a,b in zip(text(want),text(scr)):
            print(('   ' if a==b else '>> ')+a+' | '+b)
print(f'{passed}/{len(names)}')
