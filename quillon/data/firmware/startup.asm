; Start-up: cold start, memory sizing, the banner.

banner:
        IF ALICE
        dc.b    "QUILLON ALICE BASIC 1.0", 13, 0
        ELSE
        dc.b    "QUILLON MC-10 BASIC 1.0", 13, 0
        ENDIF
bytesfree:
        dc.b    " BYTES FREE", 13, 0

; The reset vector lands here.
coldstart: SUBROUTINE
        sei
        lds     #$00FF          ; on-chip RAM until the memory is sized
        ldaa    #$FF
        staa    P1DDR
        staa    P1DATA          ; no keyboard column selected
        ldaa    #$01
        staa    P2DDR
        staa    P2DATA          ; the serial line rests at 1
        clra
        ldx     #$0080          ; our direct-page variables start at 0
.clrdp: staa    0,x
        inx
        cpx     #$0100
        bne     .clrdp
        jsr     sizememory
        clr     LATCH           ; text mode, colour set 0, speaker low
        lds     MEMTOP
        ldd     MEMTOP
        subd    #CPUSTACK-1
        std     CSTOP
        addd    #64
        std     STKLIM          ; expression nesting stops 64 bytes above the frames
        ldd     CSTOP
        subd    #FRAMES*FRAMESIZE
        std     CSBASE
        ldaa    #$FF
        staa    LASTKEY
        ldd     #$ACE1
        std     SEED
        ldaa    #1
        staa    CASEFLAG        ; upper case
        clr     SGCOLOUR
        clr     EXECADDR
        clr     EXECADDR+1
        clr     ZEROBYTE
        jsr     fillvectors
        jsr     newprogram
        jsr     cls
        ldx     #banner
        jsr     putstr
        jsr     freebytes
        jsr     putunsigned
        ldx     #bytesfree
        jsr     putstr
        jmp     ready

; Finds the highest RAM address in 4 KiB steps above $4FFF. A page counts as RAM when a
; byte written there reads back and the byte at $4000 stays as it was (the partial-decode
; images of the first 4 KiB change it or ignore the write).
sizememory: SUBROUTINE
        ldx     #$5000
.probe: ldaa    #$AA
        staa    SCREEN
        ldaa    #$55
        staa    0,x
        cmpa    0,x
        bne     .found
        ldaa    SCREEN
        cmpa    #$AA
        bne     .found
        cpx     #$B000
        beq     .full
        stx     T0              ; next 4 KiB page
        ldaa    T0
        adda    #$10
        staa    T0
        ldx     T0
        bra     .probe
.full:  ldx     #$BF00          ; the I/O port images start at $BF00
.found: dex
        stx     MEMTOP
        rts

; Fills the RAM jump table with JMPs to the default handler, so a loaded program can take
; over an interrupt by patching one slot.
fillvectors: SUBROUTINE
        ldx     #VECTABLE
.fill:  ldaa    #$7E            ; JMP extended
        staa    0,x
        ldd     #defaulthandler
        std     1,x
        inx
        inx
        inx
        cpx     #VECTABLE+21
        bne     .fill
        rts

; Interrupts nobody claimed return at once.
defaulthandler:
        rti
