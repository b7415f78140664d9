; Start-up: cold start, memory sizing, the banner.

banner:
        IF ALICE
        dc.b    "QUILLON ALICE BASIC 1.0", 13, 0
        ELSE
        dc.b    "QUILLON MC-10 BASIC 1.0", 13, 0
        ENDIF
bytesfree:
        dc.b    " BYTES FREE", 13, 0

; The reset vector lands here. A program's warm restart (or ours) is taken when it is
; armed and its entry still holds the NOP that marks it.
coldstart: SUBROUTINE
        sei
        lds     #$00FF
        ldaa    WARMFLAG
        cmpa    #$55
        bne     basicstart
        ldx     WARMVEC
        ldab    0,x
        decb                    ; NOP
        bne     basicstart
        jmp     0,x

; A full start of BASIC: everything set up afresh, the program gone.
basicstart: SUBROUTINE
        sei
        lds     #$00FF
        bsr     basicinit
        ldx     #interfaceinit
        ldd     #CASEFLAG
        jsr     copyblock
        ldaa    #$55
        staa    WARMFLAG
        clr     PROGDEVICE
        clr     PENDKEY
        clr     SGCOLOUR
        ldaa    #$39            ; RTS
        staa    CHARHOOK
        staa    KEYHOOK
        staa    SPAREHOOK
        clr     KPBREAK
        jsr     allkeysup       ; every key up for the key poll
        ldx     #VECTABLE       ; every interrupt slot a JMP to the default handler, so
.fill:  ldaa    #$7E            ; that a loaded program can take one over by patching it
        staa    0,x
        ldd     #defaulthandler
        std     1,x
        inx
        inx
        inx
        cpx     #VECTABLE+21
        bne     .fill
        jsr     newprogram
        jsr     cls
        ldx     #banner
        jsr     putstr
        jsr     freebytes
        jsr     putlinenum
        ldx     #bytesfree
        jsr     putstr
        jmp     ready

; CASEFLAG (upper case), DEBOUNCE, EXECADDR and WARMVEC at power-on, as a copy.
interfaceinit:
        dc.b    7, $FF
        dc.w    $045E, 0, warmstart

; Our warm restart: back to "OK" with the program kept.
warmstart: SUBROUTINE
        nop                     ; the mark the reset looks for
; Back to BASIC from a program, whatever it left in the direct page or the stack: the
; program is kept when its lines still hold together.
backtobasic:
        sei
        lds     #$00FF
        bsr     basicinit
        bsr     keepprogram
        jmp     ready

; The processor ports, the direct page and the memory limits, as at power-on. The
; direct page from DPEND up belongs to the programs' interface and is left alone.
basicinit: SUBROUTINE
        ldaa    #$FF
        staa    P1DDR
        staa    P1DATA          ; no keyboard column selected
        ldaa    #$01
        staa    P2DDR
        staa    P2DATA          ; the serial line rests at 1
        clr     LATCH           ; text mode, colour set 0, speaker low
        ldx     #$0080
.clrdp: clr     0,x
        inx
        cpx     #DPEND
        bne     .clrdp
        com     CURLIN          ; direct mode
        pulx                    ; the return address, off the stack that moves
        stx     T1
        bsr     ramtop
        dex
        stx     MEMSIZ
        ldd     MEMSIZ
        subd    #STRSPACE-1
        std     FRETOP
        lds     FRETOP
        des
        ldx     #PROGSTART
        stx     TXTTAB
        clr     ZEROBYTE
        ldx     T1
        pshx
        jmp     fpinit
STRSPACE        equ     100     ; the string space at power-on

; Keeps the program when its lines still chain up to the end marker below the string
; space; else the program is gone. Then the variables are cleared and the cursor is put
; right.
keepprogram: SUBROUTINE
        pulx                    ; the stack is reset on the way
        stx     LINENUM
        ldx     TXTTAB
.walk:  ldd     0,x
        beq     .end
        stx     T0
        subd    T0
        bls     .new            ; links only go up
        ldx     0,x
        cpx     FRETOP
        blo     .walk
.new:   jsr     newprogram
        bra     .cursor
.end:   inx
        inx
        stx     VARTAB
        jsr     clearvars
.cursor:
        ldx     LINENUM         ; back there from homecursor
        pshx

; A cursor inside the screen starts a fresh line; one a program left outside it starts
; a new bottom line, the screen moving up.
homecursor: SUBROUTINE
        ldx     CURPOS
        cpx     #SCREEN
        blo     .lost
        cpx     #SCREENEND
        blo     .fresh
.lost:  ldx     #SCREENEND-32
        stx     CURPOS
        ldaa    #13
        jmp     putch
.fresh: jmp     freshline

; X = the highest RAM address. Past the RAM of the 16K and 40K machines lie images of
; the I/O port, where a probe's write would set the video mode, so the probe never goes
; there: each memory configuration is told by a page that is RAM or nothing in all of
; them, the smallest configuration first.
ramtop: SUBROUTINE
        ldx     #ramtops
.next:  pshx
        ldx     0,x
        bsr     isram
        pulx
        bne     .found
        inx
        inx
        inx
        inx
        bra     .next
.found: ldx     2,x
        rts
ramtops:                        ; the page tried, the top of RAM without it
        dc.w    $5000, $4FFF    ; the 16K expansion's first page: 4K alone
        dc.w    $1000, $8FFF    ; RAM below the screen only with 40K: the 16K expansion
        dc.w    $0100, $9FFF    ; RAM above the direct page only when enhanced: 40K
        dc.w    ramtops, $BEFF  ; never RAM (this table), which ends the search: RAM up to
                                ; the port images at $BF00

; Z set when the byte at X is RAM: a byte written there reads back and the byte at $4000
; stays as it was (the partial-decode images of the first 4 KiB change it or ignore the
; write). The bytes tried are put back and only the stack is used, so a program's memory
; survives.
isram:  SUBROUTINE
        ldaa    SCREEN
        psha
        ldaa    0,x
        psha
        ldd     #$AA55
        staa    SCREEN
        stab    0,x
        ldab    0,x             ; $55 when the page is RAM...
        ldaa    SCREEN          ; ...and $AA when it is no image of $4000
        cmpa    #$AA
        beq     .kept
        clrb
.kept:  pula
        staa    0,x
        pula
        staa    SCREEN
        cmpb    #$55
        rts

; Interrupts nobody claimed return at once.
defaulthandler:
        rti
